/*
 * Implements the four-slot photograph page, laid out two slots across and two down. Each slot has
 * a viewer, a note, and Load File and Clear buttons. The buttons pass slot numbers 1 to 4 to
 * ViaScreening through EntryWindow::act. showRecord redraws every slot from the screening,
 * preferring a picture chosen but not yet saved over the stored file. The file chooser is a
 * replaceable function-local static.
 */
#include "ui/via/viaphotos.h"

#include "ui/entry/entrywindow.h"

#include "core/error.h"
#include "core/via/viascreening.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

namespace tavek::ui {

namespace {

// Built on its first call, and by default a file dialog limited to JPEG files.
ViaPhotos::Chooser &chooser()
{
    static ViaPhotos::Chooser c = [](QWidget *parent) {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), QStringLiteral("JPEG Image File (*.jpg *.jpeg)"));
    };
    return c;
}

} // namespace

// Returns the chooser it replaced, so a caller can put it back later.
ViaPhotos::Chooser ViaPhotos::setChooser(Chooser c)
{
    Chooser previous = std::move(chooser());
    chooser() = std::move(c);
    return previous;
}

ViaPhotos::ViaPhotos(ViaScreening &screening, EntryWindow &window) : m_screening(screening), m_window(window)
{
    auto *g = new QGridLayout(this);
    // Slots are numbered 1 to 4 for ViaScreening; i is the matching zero-based array index.
    for (int n = 1; n <= 4; ++n) {
        const size_t i = size_t(n - 1);
        auto *caption = new QLabel(QStringLiteral(" รู ป ที่ %1").arg(n));
        m_viewer[i] = new QLabel;
        m_viewer[i]->setFixedSize(180, 135);
        m_viewer[i]->setAlignment(Qt::AlignCenter);
        m_viewer[i]->setFrameShape(QFrame::StyledPanel);
        m_note[i] = new QLabel;
        m_note[i]->setWordWrap(true);
        m_note[i]->setStyleSheet(QStringLiteral("color: gray"));
        m_load[i] = new QPushButton(QStringLiteral("Load File"));
        m_clear[i] = new QPushButton(QStringLiteral("Clear"));
        // Turning off auto-default keeps these buttons from becoming the default button pressed by
        // Enter.
        for (QPushButton *b : {m_load[i], m_clear[i]})
            b->setAutoDefault(false);
        // Each slot takes four rows and two columns; for example n = 3 gives row (2 / 2) * 4 = 4
        // and column (2 % 2) * 2 = 0, while n = 2 gives row 0 and column 2.
        const int row = (n - 1) / 2 * 4, col = (n - 1) % 2 * 2;
        g->addWidget(caption, row, col, 1, 2);
        g->addWidget(m_viewer[i], row + 1, col, 1, 2);
        g->addWidget(m_load[i], row + 2, col);
        g->addWidget(m_clear[i], row + 2, col + 1);
        g->addWidget(m_note[i], row + 3, col, 1, 2);
        connect(m_load[i], &QPushButton::clicked, this, [this, n] {
            // An empty path means the user picked nothing, and the screening is left alone.
            const QString path = chooser()(&m_window);
            if (!path.isEmpty())
                m_window.act([&] { m_screening.choosePicture(n, path); });
        });
        connect(m_clear[i], &QPushButton::clicked, this, [this, n] { m_window.act([&] { m_screening.clearPicture(n); }); });
    }
}

void ViaPhotos::showRecord()
{
    // Load and Clear are enabled only while the screening is being added or edited.
    const bool editing = m_screening.editing();
    for (int n = 1; n <= 4; ++n) {
        const size_t i = size_t(n - 1);
        m_load[i]->setEnabled(editing);
        m_clear[i]->setEnabled(editing);
        // Clearing first stops a slot with no picture from keeping the previous record's image.
        m_viewer[i]->clear();
        m_note[i]->clear();
        QPixmap picture;
        // A picture chosen in this edit wins over the stored file.
        if (const auto chosen = m_screening.chosenPicture(n)) {
            picture.loadFromData(*chosen, "JPEG");
        } else {
            QString path;
            try {
                path = m_screening.picturePath(n);
            } catch (const Error &e) {
                m_note[i]->setText(e.message()); // a name that is not a plain file name: not read
                continue;
            }
            // No stored name means an empty slot with no note.
            if (path.isEmpty())
                continue;
            // A missing file is normal after an import without pictures: a quiet note.
            if (!QFileInfo(path).isFile() || !picture.load(path, "JPEG")) {
                m_note[i]->setText(QStringLiteral("ไม่พบแฟ้มรูป %1").arg(QFileInfo(path).fileName()));
                continue;
            }
        }
        if (!picture.isNull())
            m_viewer[i]->setPixmap(picture.scaled(m_viewer[i]->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
}

} // namespace tavek::ui
