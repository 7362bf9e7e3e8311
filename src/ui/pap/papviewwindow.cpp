/*
 * Shows one Pap record read-only in a dialog with a request tab and a result tab. show_pap loads a
 * PapView through papView inside guarded, stops if guarded reports failure, and otherwise runs the
 * dialog modally. The three show_ wrappers only choose which pages appear. page() lays each tab
 * out in two columns balanced by field weight, and records every shown widget in m_fields by its
 * caption.
 */
#include "ui/pap/papviewwindow.h"

#include "ui/shared/messages.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tavek::ui {

namespace {

// How many lines a field takes, to balance the two columns of a page.
int weight(const ViewField &f) { return f.kind == ViewField::Kind::Memo ? 3 : 1; }

// A section weighs the sum of its fields; for example, two lines and a memo weigh 1 + 1 + 3 = 5.
int weight(const ViewSection &s)
{
    int w = 0;
    for (const ViewField &f : s)
        w += weight(f);
    return w;
}

} // namespace

Tfrshowpap::Tfrshowpap(const PapView &view, Pages pages, QWidget *parent)
    : QDialog(parent), m_pages(new QTabWidget), m_ok(new QPushButton(QStringLiteral("OK")))
{
    setWindowTitle(QStringLiteral("แสดงข้อมูลใบส่งตรวจ Pap Smear"));
    m_pages->addTab(page(view.request), QStringLiteral("ข้อมูลพื้นฐานการตรวจ Pap Smear"));
    m_pages->addTab(page(view.result), QStringLiteral("ข้อมูลผลทางเซลล์วิทยา"));
    // Request and Result are used as tab indexes, so the addTab order above must match them.
    // ResultOnly hides the request tab, RequestOnly hides the result tab, and All shows both.
    m_pages->setTabVisible(Result, pages != Pages::RequestOnly);
    m_pages->setTabVisible(Request, pages != Pages::ResultOnly);
    m_pages->setCurrentIndex(pages == Pages::ResultOnly ? Result : Request);

    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    resize(1100, 640);
    // With OK as the default button holding focus, Enter closes the dialog at once.
    m_ok->setFocus();
}

QWidget *Tfrshowpap::page(const std::vector<ViewSection> &sections)
{
    // Two columns, the sections kept whole, split where the taller column is lowest.
    int total = 0;
    for (const ViewSection &s : sections)
        total += weight(s);
    // Tries a split before each section after the first and keeps the one with the lowest taller
    // column. With weights 2, 3, 4 (total 9), the candidates give max(2,7)=7 and max(5,4)=5, so
    // split=2. Because the test is a strict <, ties keep the earlier split. With one section or
    // none, split stays 0 and the page has one column.
    size_t split = 0;
    int best = total, above = 0;
    for (size_t i = 0; i + 1 < sections.size(); ++i) {
        above += weight(sections[i]);
        if (std::max(above, total - above) < best) {
            best = std::max(above, total - above);
            split = i + 1;
        }
    }

    auto *page = new QWidget;
    auto *columns = new QHBoxLayout(page);
    QFormLayout *column = nullptr;
    for (size_t i = 0; i < sections.size(); ++i) {
        // A new column starts at the first section and at split; every other section in a column
        // gets a small gap first.
        if (!column || i == split) {
            auto *top = new QVBoxLayout; // the fields at the top, the room left below them
            column = new QFormLayout;
            column->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
            top->addLayout(column);
            top->addStretch();
            columns->addLayout(top, 1);
        } else {
            column->addItem(new QSpacerItem(0, 8, QSizePolicy::Minimum, QSizePolicy::Fixed)); // between sections
        }
        for (const ViewField &f : sections[i]) {
            QWidget *shown = nullptr;
            switch (f.kind) {
            case ViewField::Kind::Line: {
                auto *line = new QLineEdit(f.text);
                line->setReadOnly(true);
                // Shows the start of text that is too long for the box.
                line->setCursorPosition(0);
                column->addRow(f.caption, line);
                shown = line;
                break;
            }
            case ViewField::Kind::Memo: {
                auto *memo = new QPlainTextEdit(f.text);
                memo->setReadOnly(true);
                memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
                // Sized to three lines plus a margin, matching the memo's weight of 3 in the
                // balancing.
                memo->setFixedHeight(memo->fontMetrics().lineSpacing() * 3 + 12);
                column->addRow(f.caption, memo);
                shown = memo;
                break;
            }
            case ViewField::Kind::Tick: {
                auto *tick = new QCheckBox(f.caption);
                // Any non-empty text counts as ticked.
                tick->setChecked(!f.text.isEmpty());
                tick->setAttribute(Qt::WA_TransparentForMouseEvents); // shown, never changed
                tick->setFocusPolicy(Qt::NoFocus);
                column->addRow(QString(), tick);
                shown = tick;
                break;
            }
            }
            // Keyed by caption across both tabs.
            m_fields.insert(f.caption, shown);
        }
    }
    return page;
}

void Tfrshowpap::show_pap(Tdm &dm, const QString &trNo, Pages pages, QWidget *parent)
{
    PapView view;
    if (!guarded(parent, [&] { view = papView(dm, trNo); }))
        return;
    // The dialog lives on the stack, so it is destroyed when runModal returns.
    Tfrshowpap window(view, pages, parent);
    runModal(window);
}

void Tfrshowpap::show_all(Tdm &dm, const QString &trNo, QWidget *parent) { show_pap(dm, trNo, Pages::All, parent); }

void Tfrshowpap::show_only_pap(Tdm &dm, const QString &trNo, QWidget *parent)
{
    show_pap(dm, trNo, Pages::RequestOnly, parent);
}

void Tfrshowpap::show_only_lab(Tdm &dm, const QString &trNo, QWidget *parent)
{
    show_pap(dm, trNo, Pages::ResultOnly, parent);
}

} // namespace tavek::ui
