#include "ui/db/lookupgrid.h"

#include "ui/entry/functionkeys.h"
#include "ui/shared/messages.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <QDialog>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QPushButton>
#include <QTableWidget>

namespace tavek::ui {

void fillLookupGrid(QTableWidget *grid, const std::vector<LookupGridRow> &rows)
{
    grid->setRowCount(0);
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const LookupGridRow &row = rows[size_t(r)];
        for (int c = 0; c < row.cells.size(); ++c) {
            auto *item = new QTableWidgetItem(row.cells[c]);
            if (row.colour.isValid())
                item->setForeground(row.colour);
            grid->setItem(r, c, item);
        }
    }
    grid->resizeColumnsToContents();
    if (!rows.empty())
        grid->selectRow(0);
}

QHBoxLayout *lookupKeyButtons(QDialog *dialog, std::function<void()> clear, std::function<bool()> chosen,
                              std::function<void()> search)
{
    auto *buttons = new QHBoxLayout;
    const auto add = [&](const char *caption, Qt::Key key, std::function<void()> action) {
        auto *b = new QPushButton(QString::fromUtf8(caption));
        b->setAutoDefault(false);
        b->setShortcut(QKeySequence(key));
        buttons->addWidget(b);
        QObject::connect(b, &QPushButton::clicked, dialog, std::move(action));
    };
    add("F2 ล้างค่า", Qt::Key_F2, std::move(clear));
    add("F4 ตกลง", Qt::Key_F4, [dialog, chosen = std::move(chosen)] {
        if (chosen())
            dialog->accept();
    });
    add("F5 กลับ", Qt::Key_F5, [dialog] { dialog->reject(); });
    add("F6 ค้นหา", Qt::Key_F6, [dialog, search = std::move(search)] { guarded(dialog, search); });
    return buttons;
}

ChosenDates::ChosenDates(QObject *parent, std::initializer_list<QLineEdit *> dates, QCheckBox *allDates)
    : QObject(parent), m_note(new QLabel)
{
    for (QLineEdit *date : dates)
        connect(date, &QLineEdit::textEdited, this, [this] { m_chosen = true; });
    connect(allDates, &QCheckBox::clicked, this, [this] { m_chosen = true; });
}

namespace {

// Presses the search button on Enter in a box (whatever its text holds: a
// half-typed date is said by the search, as by its key).
class SearchOnEnter final : public QObject {
public:
    SearchOnEnter(QObject *parent, QPushButton *search) : QObject(parent), m_search(search) {}
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter)
            return false;
        if (m_search->isEnabled())
            m_search->click();
        return true;
    }

private:
    QPushButton *m_search;
};

} // namespace

void ChosenDates::showSearched(bool datesApplied, bool allDates)
{
    m_note->setText(datesApplied || allDates ? QString() : QStringLiteral("ค้นทุกวันที่ เพราะระบุชื่อหรือเลขที่"));
}

void searchOnEnter(std::initializer_list<QLineEdit *> boxes, QPushButton *search)
{
    auto *filter = new SearchOnEnter(search, search);
    for (QLineEdit *box : boxes) {
        box->setProperty(kKeepsEnter, true); // searches instead of moving on
        box->installEventFilter(filter);
    }
}

} // namespace tavek::ui
