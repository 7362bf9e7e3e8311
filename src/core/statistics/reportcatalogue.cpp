/*
 * Builds the report catalogue once from the Pap and VIA report lists, answers lookups by page and
 * code over it, and turns a ListQuery into a full ReportTable. Lookups return pointers into the
 * static catalogue vector. That vector is built on first use and never changed, so the pointers
 * stay valid for the whole run.
 */
#include "core/statistics/reportcatalogue.h"

#include "core/statistics/papreports.h"
#include "core/statistics/viareports.h"

namespace tavek::statistics {

QVariantList ListQuery::cells(const QSqlRecord &record) const
{
    // With no maker, cells are taken by position: field i of the record fills column i, for as
    // many fields as there are columns.
    if (make)
        return make(record);
    QVariantList row;
    for (int i = 0; i < columns.size(); ++i)
        row << record.value(i);
    return row;
}

ReportTable readList(db::Database &db, const ListQuery &list)
{
    ReportTable table;
    table.columns = list.columns;
    table.captions = list.captions;
    QSqlQuery q = db.exec(list.rows.text, list.rows.values);
    while (q.next())
        table.rows.push_back(list.cells(q.record()));
    // The summary's numbers come from the rows read, not from the count statement. Three rows with
    // one null in the counted column give {3, 2}; with no counted column found, only {3}.
    QVariantList numbers{qint64(table.rows.size())};
    const int counted = table.column(list.countedColumn);
    if (counted >= 0) {
        qint64 filled = 0;
        for (const QVariantList &row : table.rows)
            filled += row.value(counted).isNull() ? 0 : 1;
        numbers << filled;
    }
    if (list.summary)
        table.summary = list.summary(numbers);
    return table;
}

const std::vector<ReportDefinition> &reportCatalogue()
{
    static const std::vector<ReportDefinition> catalogue = [] {
        std::vector<ReportDefinition> all = papReports();
        for (ReportDefinition &d : viaReports())
            all.push_back(std::move(d));
        return all;
    }();
    return catalogue;
}

const std::vector<const ReportDefinition *> reportsOfPage(ReportPage page)
{
    std::vector<const ReportDefinition *> result;
    for (const ReportDefinition &d : reportCatalogue())
        if (d.page == page)
            result.push_back(&d);
    return result;
}

const ReportDefinition *findReport(ReportPage page, const QString &code)
{
    for (const ReportDefinition &d : reportCatalogue())
        if (d.page == page && d.code == code)
            return &d;
    return nullptr;
}

std::vector<ReportPage> pagesOfCode(const QString &code)
{
    std::vector<ReportPage> pages;
    for (const ReportDefinition &d : reportCatalogue())
        if (d.code == code && (pages.empty() || pages.back() != d.page))
            pages.push_back(d.page);
    return pages;
}

} // namespace tavek::statistics
