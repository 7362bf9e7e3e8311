/*
 * Builds the About dialog from the data module. It shows a large bold title, the program caption
 * and the trimmed version, then the unit's banner and the data folder path. One OK button accepts
 * the dialog.
 */
#include "ui/app/aboutwindow.h"

#include "core/app/datamod.h"
#include "core/app/version.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tavek::ui {

TfrAbout::TfrAbout(const Tdm &dm, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("About ..."));
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("Tavek 2010"), this);
    QFont f = title->font();
    // The title is 1.6 times the label's default point size; a 9 pt default becomes 14.4 pt.
    f.setPointSizeF(f.pointSizeF() * 1.6);
    f.setBold(true);
    title->setFont(f);
    layout->addWidget(title, 0, Qt::AlignCenter);
    layout->addWidget(new QLabel(QStringLiteral("โปรแกรมทะเบียนการคัดกรองมะเร็งปากมดลูก"), this), 0, Qt::AlignCenter);
    layout->addWidget(new QLabel(versionLabel().trimmed(), this), 0, Qt::AlignCenter);
    layout->addSpacing(8);
    layout->addWidget(new QLabel(QStringLiteral("หน่วยงาน: ") + dm.banner(), this));
    layout->addWidget(new QLabel(QStringLiteral("ที่เก็บข้อมูล: ") + dm.folder().path(), this));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    // The button is not made the default when it gets focus; its clicked signal alone accepts the
    // dialog.
    ok->setAutoDefault(false);
    layout->addWidget(ok, 0, Qt::AlignCenter);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace tavek::ui
