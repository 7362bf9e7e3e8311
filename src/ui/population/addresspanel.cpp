/*
 * A group box for a woman record's current and registered addresses. The address and
 * village-number lines come from the RecordBinder, the area texts are labels, and four buttons
 * pick an area or copy one address onto the other. Each change goes through the entry window's act
 * with the record. showRecord enables the buttons only while the record is editing and rewrites
 * both area labels from the record's area codes.
 */
#include "ui/population/addresspanel.h"

#include "ui/pickers/areapickerwindow.h"
#include "ui/entry/entrywindow.h"
#include "ui/entry/recordbinder.h"
#include "ui/shared/messages.h"

#include "core/app/datamod.h"
#include "core/population/woman.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace tavek::ui {

AddressPanel::AddressPanel(Tdm &dm, WomanRecord &record, RecordBinder &binder, EntryWindow &window)
    : QGroupBox(QStringLiteral("ที่อยู่")), m_dm(dm), m_record(record), m_window(window), m_address(new QLabel),
      m_lawAddress(new QLabel)
{
    // The four line edits are taken from the binder by column name; m_fields keys them for the
    // layout and for field().
    for (const char *c : {"ADDRESS", "MOO_NO", "LAW_ADDRESS", "LAW_MOO_NO"})
        m_fields[c] = binder.line(c);
    // Area names wrap rather than widen the page.
    m_address->setWordWrap(true);
    m_lawAddress->setWordWrap(true);
    const auto makeButton = [this](Button b, const QString &caption) {
        auto *button = new QPushButton(caption);
        button->setAutoDefault(false);
        m_buttons[b] = button;
        return button;
    };
    auto *g = new QGridLayout(this);
    g->addWidget(new QLabel(QStringLiteral("ที่อยู่ถาวร")), 0, 0);
    g->addWidget(m_fields["ADDRESS"], 0, 1);
    g->addWidget(new QLabel(QStringLiteral("หมู่ที่")), 0, 2);
    g->addWidget(m_fields["MOO_NO"], 0, 3);
    g->addWidget(makeButton(AreaPick, QStringLiteral("ตำบล/อำเภอ/จังหวัด")), 0, 4);
    g->addWidget(m_address, 1, 1, 1, 4);
    g->addWidget(new QLabel(QStringLiteral("ที่อยู่ทะเบียนบ้าน")), 2, 0);
    g->addWidget(m_fields["LAW_ADDRESS"], 2, 1);
    g->addWidget(new QLabel(QStringLiteral("หมู่ที่")), 2, 2);
    g->addWidget(m_fields["LAW_MOO_NO"], 2, 3);
    g->addWidget(makeButton(LawAreaPick, QStringLiteral("ตำบล/อำเภอ/จังหวัด ")), 2, 4);
    g->addWidget(m_lawAddress, 3, 1, 1, 4);
    auto *copies = new QHBoxLayout;
    copies->addWidget(makeButton(CopyToLaw, QStringLiteral("คัดลอกที่อยู่ถาวรไปที่อยู่ทะเบียนบ้าน")));
    copies->addWidget(makeButton(CopyFromLaw, QStringLiteral("คัดลอกที่อยู่ทะเบียนบ้านไปที่อยู่ถาวร")));
    g->addLayout(copies, 4, 0, 1, 5);

    // Both copies run inside the window's act, as the area picks do.
    connect(m_buttons[CopyToLaw], &QPushButton::clicked, this, [this] { m_window.act([this] { m_record.copyAddressToRegistered(); }); });
    connect(m_buttons[CopyFromLaw], &QPushButton::clicked, this, [this] { m_window.act([this] { m_record.copyRegisteredToAddress(); }); });
    connect(m_buttons[AreaPick], &QPushButton::clicked, this, [this] { pickArea(false); });
    connect(m_buttons[LawAreaPick], &QPushButton::clicked, this, [this] { pickArea(true); });
}

QLineEdit *AddressPanel::field(const QString &column) const
{
    const auto it = m_fields.find(column);
    // An unknown column gives null rather than inserting a new entry into the map.
    return it == m_fields.end() ? nullptr : it->second;
}

void AddressPanel::showRecord()
{
    // Every button follows the record's editing state.
    for (auto &[b, button] : m_buttons)
        button->setEnabled(m_record.editing());
    m_address->setText(m_record.addressText(QStringLiteral("AREA_CODE")));
    m_lawAddress->setText(m_record.addressText(QStringLiteral("LAW_AREA_CODE")));
}

void AddressPanel::pickArea(bool registered)
{
    const QString column = registered ? QStringLiteral("LAW_AREA_CODE") : QStringLiteral("AREA_CODE");
    // An empty area code starts the picker at the data module's area_code. For example, a record
    // with no AREA_CODE opens on the configured area.
    const QString start = m_record.text(column).isEmpty() ? m_dm.values().area_code : m_record.text(column);
    m_window.act([&] {
        // Cancelling the picker leaves the column unchanged; only an accepted choice writes its
        // area code.
        if (const std::optional<AreaChoice> choice = SelectArea(m_dm.main(), start, &m_window))
            m_record.set(column, choice->areaCode);
    });
}

} // namespace tavek::ui
