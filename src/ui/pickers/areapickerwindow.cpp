/*
 * A modal dialog with four side-by-side lists, one per area level, over an AreaPicker that holds
 * the choices. Choosing a row in a list passes it to the picker, then refills that level's lower
 * lists from the picker. OK is enabled only while the picker reports a choice. SelectArea returns
 * that choice when the dialog is accepted.
 */
#include "ui/pickers/areapickerwindow.h"

#include "ui/shared/messages.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace tavek::ui {

TfrSelArea::TfrSelArea(db::Database &db, const QString &initialCode, QWidget *parent)
    : QDialog(parent), m_picker(db)
{
    // Started before the title and lists are built, since both read the picker's state.
    m_picker.start(initialCode);
    setWindowTitle(m_picker.caption());
    auto *grid = new QGridLayout;
    const QString headings[] = {QStringLiteral("กลุ่ม"), QStringLiteral("จังหวัด"), QStringLiteral("อำเภอ"),
                                QStringLiteral("ตำบล")};
    for (int level = 0; level < AreaPicker::LevelCount; ++level) {
        grid->addWidget(new QLabel(headings[level]), 0, level);
        auto *list = new QListWidget;
        list->setMinimumSize(170, 320);
        grid->addWidget(list, 1, level);
        m_lists[level] = list;
        connect(list, &QListWidget::currentRowChanged, this, [this, level](int row) {
            // A failed choose is reported, and the lower lists are still redrawn from whatever the
            // picker then holds.
            guarded(this, [&] { m_picker.choose(AreaPicker::Level(level), row); });
            showFrom(level + 1);
        });
    }
    connect(m_lists[AreaPicker::Subdistrict], &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    m_ok = new QPushButton(QStringLiteral("OK"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    // Fills every level from the top, and also sets OK's first enabled state.
    showFrom(AreaPicker::Group);
}

void TfrSelArea::showFrom(int level)
{
    for (int l = level; l < AreaPicker::LevelCount; ++l) {
        QListWidget *list = m_lists[l];
        // Blocked so that clearing and refilling does not fire currentRowChanged and feed rows
        // back into the picker.
        const QSignalBlocker block(list);
        list->clear();
        for (const AreaItem &item : m_picker.items(AreaPicker::Level(l)))
            list->addItem(item.name);
        // A current of -1 leaves the list with no current row.
        list->setCurrentRow(m_picker.current(AreaPicker::Level(l)));
    }
    m_ok->setEnabled(m_picker.choice().has_value());
}

std::optional<AreaChoice> SelectArea(db::Database &db, const QString &initialCode, QWidget *parent)
{
    TfrSelArea dialog(db, initialCode, parent);
    if (runModal(dialog) != QDialog::Accepted)
        return std::nullopt;
    // Read after the dialog closes; the picker holds the last choice made.
    return dialog.picker().choice();
}

} // namespace tavek::ui
