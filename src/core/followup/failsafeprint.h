#pragma once
// The failsafe and recall lists as they are shown, printed, written as CSV and
// sent to a spreadsheet: one set of columns for all of them.

#include "core/db/areanames.h"
#include "core/followup/failsafelist.h"
#include "core/followup/followupprint.h"
#include "core/followup/recalllist.h"
#include "core/reports/spreadsheet.h"

#include <QSqlQueryModel>

#include <functional>
#include <map>

namespace tavek {

class Tdm;

struct ListColumn {
    QString key;     // the CSV heading
    QString caption; // on screen, on paper and in the spreadsheet
    double width;    // millimetres on an A4 landscape page (277 in all)
};

struct ShownList {
    QString title, subtitle;
    std::vector<ListColumn> columns;
    std::vector<QStringList> rows;
};

// The lists of the unit in use on a day, with the unit's settings (tavek.conf).
FailsafeConditions failsafeConditions(Tdm &dm, const QDate &day);
RecallConditions recallConditions(Tdm &dm, const QDate &day);

const std::vector<ListColumn> &failsafeColumns();
QStringList failsafeTexts(const FailsafeRow &row, const FailsafeConditions &conditions, const db::AreaNameMap &areas);
QString failsafeSubtitle(const FailsafeConditions &conditions);
ShownList failsafeShown(const std::vector<FailsafeRow> &rows, const FailsafeConditions &conditions, const db::AreaNameMap &areas);

const std::vector<ListColumn> &recallColumns();
QStringList recallTexts(const RecallRow &row, const RecallConditions &conditions, const db::AreaNameMap &areas);
QString recallSubtitle(const RecallConditions &conditions);
ShownList recallShown(const std::vector<RecallRow> &rows, const RecallConditions &conditions, const db::AreaNameMap &areas);

inline const QString kFailsafeTitle = QStringLiteral("ติดตามผลผิดปกติ");
inline const QString kRecallTitle = QStringLiteral("ผู้ถึงกำหนดตรวจคัดกรอง");

// CSV in UTF-8: the keys as the first line, then the rows; quoted where needed.
QByteArray csvText(const ShownList &list);
void writeCsv(const QString &path, const ShownList &list);
// A4 landscape: title, subtitle, headings on every page, the count at the end.
PrintedList shownPrintList(const ShownList &list);
reports::SheetTable sheetOf(const ShownList &list);

// A list on screen: the rows of one statement read as the view reaches them
// (QSqlQueryModel fetches them in pages), each row's texts made when shown.
class FollowListModel final : public QSqlQueryModel {
    Q_OBJECT
public:
    using Texts = std::function<QStringList(const QVariantMap &row)>;
    explicit FollowListModel(QObject *parent = nullptr);
    void setList(db::Database &db, const QString &sql, const QVariantList &values, std::vector<ListColumn> columns, Texts texts);
    QVariantMap row(int row) const;
    QStringList texts(int row) const;
    const std::vector<ListColumn> &columns() const { return m_columns; }

    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<ListColumn> m_columns;
    Texts m_texts;
    mutable std::map<int, QStringList> m_made;
};

} // namespace tavek
