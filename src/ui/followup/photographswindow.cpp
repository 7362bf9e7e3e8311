/*
 * Shows the given image files two to a row, each scaled to fit 420 by 320 with its shape kept. A
 * file that cannot be read leaves a label naming it instead of a picture. shown() counts only the
 * images that were read.
 */
#include "ui/followup/photographswindow.h"

#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavek::ui {

TfrshowImage::TfrshowImage(const QStringList &paths, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("แสดงรูปถ่าย"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    int n = 0;
    for (const QString &path : paths) {
        auto *label = new QLabel;
        label->setAlignment(Qt::AlignCenter);
        label->setMinimumSize(300, 220);
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.isNull()) {
            label->setText(QStringLiteral("อ่านรูปไม่ได้: ") + QFileInfo(path).fileName());
        } else {
            label->setPixmap(QPixmap::fromImage(image.scaled(420, 320, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
            ++m_shown;
        }
        // Labels are placed row by row in two columns. For example, the third path (n = 2) goes to
        // row 1, column 0.
        grid->addWidget(label, n / 2, n % 2);
        ++n;
    }
    layout->addLayout(grid, 1);
    auto *back = new QPushButton(QStringLiteral("กลับหน้าจอหลัก"));
    connect(back, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(back, 0, Qt::AlignRight);
}

} // namespace tavek::ui
