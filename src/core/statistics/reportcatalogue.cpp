#include "core/statistics/reportcatalogue.h"

#include "core/statistics/papreports.h"
#include "core/statistics/viareports.h"

namespace tavek::statistics {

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
