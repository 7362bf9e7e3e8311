#include "ui/db/lookupgrid.h"

#include "ui/shared/functionkeys.h"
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
#include <QTimer>

#include "core/db/pagedquery.h"

#include <algorithm>
#include <numeric>

namespace tavek::ui {

namespace {

// Sizes a grid's columns within the width of its view; refits when the view
// is resized, from the widths the columns' contents asked for.
class ColumnFitter final : public QObject {
public:
    ColumnFitter(QTableView *grid, std::initializer_list<int> keyColumns)
        : QObject(grid), m_grid(grid), m_keys(keyColumns)
    {
        grid->setTextElideMode(Qt::ElideRight);
        grid->viewport()->installEventFilter(this);
    }

    void sizeToContents()
    {
        m_grid->resizeColumnsToContents();
        m_natural.clear();
        for (int c = 0; c < columnCount(); ++c)
            m_natural.push_back(m_grid->columnWidth(c));
        fit();
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize && int(m_natural.size()) == columnCount())
            fit();
        return false;
    }

private:
    int columnCount() const { return m_grid->model() ? m_grid->model()->columnCount() : 0; }

    bool isKey(int column) const { return std::find(m_keys.begin(), m_keys.end(), column) != m_keys.end(); }

    // A key column is whole unless its text is longer than a third of the
    // view (a long result): then it is shortened, so that it starts in sight.
    int keyWidth(int column) const { return std::min(m_natural[size_t(column)], m_grid->viewport()->width() / 3); }

    // The widest a narrowed column may be so that every column fits in the
    // view: columns narrower than it keep their width; never below a few
    // characters, so that the grid scrolls sideways rather than show nothing.
    int narrowedWidth() const
    {
        int room = m_grid->viewport()->width();
        std::vector<int> others;
        for (int c = 0; c < int(m_natural.size()); ++c) {
            if (isKey(c))
                room -= keyWidth(c);
            else
                others.push_back(m_natural[size_t(c)]);
        }
        std::sort(others.begin(), others.end());
        int cap = 0;
        for (size_t i = 0; i < others.size(); ++i) {
            const int share = room / int(others.size() - i);
            if (others[i] > share) {
                cap = share;
                break;
            }
            room -= others[i];
            cap = others[i];
        }
        return std::max(cap, m_grid->fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
    }

    void fit()
    {
        // Until it is shown the view has no width of its own: the columns keep
        // theirs (rows sized to contents meanwhile stay right) and are fitted on showing.
        const bool fits = !m_grid->isVisible() ||
                          std::accumulate(m_natural.begin(), m_natural.end(), 0) <= m_grid->viewport()->width();
        const int cap = fits ? 0 : narrowedWidth();
        for (int c = 0; c < int(m_natural.size()); ++c) {
            const int natural = m_natural[size_t(c)];
            m_grid->setColumnWidth(c, fits ? natural : isKey(c) ? keyWidth(c) : std::min(natural, cap));
        }
    }

    QTableView *m_grid;
    std::vector<int> m_keys;
    std::vector<int> m_natural;
};

// The grid's fitter, if it has one (a class without its own meta-object is
// found by its C++ type).
ColumnFitter *fitterOf(QTableView *grid)
{
    for (QObject *child : grid->children())
        if (auto *fitter = dynamic_cast<ColumnFitter *>(child))
            return fitter;
    return nullptr;
}

ColumnFitter *columnFitter(QTableView *grid)
{
    ColumnFitter *fitter = fitterOf(grid);
    return fitter ? fitter : new ColumnFitter(grid, {});
}

} // namespace

void keepKeyColumnsInSight(QTableView *grid, std::initializer_list<int> keyColumns)
{
    delete fitterOf(grid);
    new ColumnFitter(grid, keyColumns);
}

QVariant foreground(const QColor &colour) { return colour.isValid() ? QVariant(colour) : QVariant(); }

void fitLookupColumns(QTableView *grid) { columnFitter(grid)->sizeToContents(); }

void afterFirstScreen(QTableView *grid, std::function<void()> work)
{
    // Each call numbers its work; work asked by an earlier call is dropped.
    const qint64 call = grid->property("tavekFirstScreenWork").toLongLong() + 1;
    grid->setProperty("tavekFirstScreenWork", call);
    if (!work)
        return;
    QTimer::singleShot(0, grid, [grid, call, work = std::move(work)] {
        if (grid->property("tavekFirstScreenWork").toLongLong() != call)
            return;
        grid->viewport()->repaint(); // the first screen stands before the work runs
        guarded(grid, work);
    });
}

void showCountAfterFirstScreen(QTableView *grid, db::PagedQueryModel *model, std::function<void(qint64)> show)
{
    if (const std::optional<qint64> known = model->knownCount()) {
        afterFirstScreen(grid, {}); // a count still waiting from an earlier search is dropped
        show(*known);
        return;
    }
    afterFirstScreen(grid, [model, show = std::move(show)] { show(model->count()); });
}

void fillLookupGrid(QTableWidget *grid, const std::vector<LookupGridRow> &rows)
{
    grid->setRowCount(0);
    grid->setRowCount(int(rows.size()));
    for (int r = 0; r < int(rows.size()); ++r) {
        const LookupGridRow &row = rows[size_t(r)];
        for (int c = 0; c < row.cells.size(); ++c) {
            auto *item = new QTableWidgetItem(row.cells[c]);
            item->setToolTip(row.cells[c]);
            if (row.colour.isValid())
                item->setForeground(row.colour);
            grid->setItem(r, c, item);
        }
    }
    columnFitter(grid)->sizeToContents();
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
