/*
 * Dialog that searches people by first and last name through searchNames, lists the matches and
 * closes with 1 when a row with an identity number is chosen, or 2 on cancel. search loads every
 * row, relabels the columns, selects the first row and records the texts searched, which the
 * boxes' leave handlers compare so they do not search twice. chosen reads the current row's record
 * by column name, so the caller reads it after the dialog ends with 1.
 */
#include "ui/population/namesearchwindow.h"

#include "ui/population/listview.h"
#include "ui/shared/messages.h"

#include "core/db/database.h"
#include "core/population/personqueries.h"

#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

namespace tavek::ui {

TFrinqname::TFrinqname(db::Database &db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setWindowTitle(QStringLiteral("ค้นหาชื่อ-นามสกุลผู้มารับบริการ"));
    m_first = new QLineEdit;
    m_last = new QLineEdit;
    auto *find = new QPushButton(QStringLiteral("ค้นหา"));
    auto *ok = new QPushButton(QStringLiteral("OK"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    // No button becomes the default on focus, so Enter does not press whichever one last had
    // focus.
    for (QPushButton *b : {find, ok, cancel})
        b->setAutoDefault(false);
    m_model = new QSqlQueryModel(this);
    m_grid = new QTableView;
    m_grid->setModel(m_model);
    setUpListGrid(m_grid, 640, 320);
    m_footer = new QLabel(QStringLiteral("0"));

    auto *bar = new QGridLayout;
    bar->addWidget(new QLabel(QStringLiteral("ค้นชื่อ")), 0, 0);
    bar->addWidget(m_first, 0, 1);
    bar->addWidget(new QLabel(QStringLiteral("ค้นนามสกุล")), 0, 2);
    bar->addWidget(m_last, 0, 3);
    bar->addWidget(find, 0, 4);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_footer);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_grid);
    layout->addLayout(buttons);

    // Leaving a box searches only when its text changed: a click into the
    // list must not search again and move the chosen row back to the first.
    for (QLineEdit *box : {m_first, m_last})
        connect(box, &QLineEdit::editingFinished, this, [this, box] {
            // Leaving an empty box starts no search, even if the other box changed.
            if (!box->text().isEmpty() && (m_first->text() != m_searchedFirst || m_last->text() != m_searchedLast))
                guarded(this, [this] { search(); });
        });
    connect(find, &QPushButton::clicked, this, [this] { guarded(this, [this] { search(); }); });
    connect(ok, &QPushButton::clicked, this, &TFrinqname::confirm);
    connect(cancel, &QPushButton::clicked, this, [this] { done(2); });
    connect(m_grid, &QTableView::doubleClicked, this, &TFrinqname::confirm);
    m_grid->installEventFilter(this); // Enter on a row chooses it
    m_grid->setProperty(kKeepsEnter, true);
    // F4 confirms as OK does (only with a woman chosen: the caller reads her row); F5 cancels.
    m_keys.bind(Qt::Key_F4, ok);
    m_keys.bind(Qt::Key_F5, cancel);
    m_keys.install(this);
}

void TFrinqname::search()
{
    m_model->setQuery(searchNames(m_db, m_first->text(), m_last->text(), QDate::currentDate()));
    // Every row is fetched so the footer's rowCount is the full count, not only the first batch
    // the model loads.
    while (m_model->canFetchMore())
        m_model->fetchMore();
    const QList<int> columns = showColumns(m_grid, m_model,
                                           {{QStringLiteral("full_name"), QStringLiteral("ชื่อ-นามสกุล")},
                                            {QStringLiteral("ID_NO"), QStringLiteral("เลขประจำตัว ปชช.")},
                                            {QStringLiteral("BIRTH_STRING"), QStringLiteral("วันเดือนปีเกิด")},
                                            {QStringLiteral("age"), QStringLiteral("อายุ")}});
    // columns[1] is the model column of ID_NO; showAsIdNumbers ignores -1 when the query lacks it.
    showAsIdNumbers(m_grid, columns[1]);
    m_grid->resizeColumnsToContents();
    m_footer->setText(QString::number(m_model->rowCount()));
    m_searched = true;
    m_searchedFirst = m_first->text();
    m_searchedLast = m_last->text();
    if (m_model->rowCount() > 0)
        m_grid->selectRow(0);
}

PersonChoice TFrinqname::chosen() const
{
    const int row = m_grid->currentIndex().row();
    // No current row, before a search or with no matches, gives an empty PersonChoice, whose empty
    // idNo makes confirm refuse.
    if (row < 0)
        return {};
    const QSqlRecord r = m_model->record(row);
    const auto v = [&r](const char *c) { return r.value(QLatin1StringView(c)).toString(); };
    return {v("ID_NO"), v("TITLE_CODE"), v("FIRST_NAME"), v("LAST_NAME"), v("BIRTH_DAY"),
            v("BIRTH_MONTH"), v("BIRTH_YEAR"), v("BIRTH_STRING"), r.value(QStringLiteral("age"))};
}

bool TFrinqname::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_grid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Return and Enter on the grid are consumed here, so they confirm the current row
            // rather than reaching the dialog.
            confirm();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrinqname::confirm()
{
    // Closing with 1 needs a search to have run and a current row with a nonempty ID_NO; otherwise
    // the message asks to search and pick a name, and the dialog stays open.
    if (m_searched && !chosen().idNo.isEmpty()) {
        done(1);
        return;
    }
    ShowDlg1Button(QStringLiteral("ค้นหาชื่อ-นามสกุล"),
                   QStringLiteral("โปรดค้นหาชื่อหรือนามสกุล  และเลือกชื่อ-นามสกุลที่ต้องการ"), QStringLiteral("Red"), this);
}

} // namespace tavek::ui
