// `tavek report`: one statistics report (or the records behind one of its rows)
// written to CSV or a spreadsheet, with its text summary beside it.

#include "main/reportcommand.h"

#include "main/commandline.h"
#include "main/commands.h"

#include "core/app/datafolder.h"
#include "core/app/datamod.h"
#include "core/files/safefile.h"
#include "core/reports/painting.h"
#include "core/statistics/printreport.h"
#include "core/statistics/reportcatalogue.h"
#include "core/statistics/reportoutput.h"
#include "core/statistics/reportrun.h"

#include <QRegularExpression>
#include <QSet>

namespace tavek {

namespace {

using statistics::ReportPage;

// Parsing distinguishes only Nothing, a flag with no value, from the others, which consume the
// next argument. A Date value is checked later, when the request reads it through isoDate.
enum class Takes { Nothing, Text, Date };

struct Option {
    const char *name;
    Takes takes;
};

// Every option report accepts at all. An argument starting with -- that is absent here is refused,
// but being listed does not make an option valid for a page; pageOptions and everyPage decide
// that.
constexpr Option kOptions[] = {
    {"--page", Takes::Text},       {"--from", Takes::Date},       {"--to", Takes::Date},
    {"--report-from", Takes::Date}, {"--report-to", Takes::Date}, {"--target-only", Takes::Nothing},
    {"--unit", Takes::Text},       {"--sub-unit", Takes::Text},   {"--performer", Takes::Text},
    {"--lab", Takes::Text},        {"--screener", Takes::Text},   {"--cyto", Takes::Text},
    {"--patho", Takes::Text},      {"--doctor", Takes::Text},     {"--refer-unit", Takes::Text},
    {"--fu-unit", Takes::Text},    {"--age", Takes::Text},        {"--district", Takes::Text},
    {"--year", Takes::Text},       {"--year-kind", Takes::Text},  {"--quarter", Takes::Text},
    {"--high", Takes::Nothing},    {"--low", Takes::Nothing},     {"--cancer", Takes::Nothing},
    {"--key", Takes::Text},        {"--as-of", Takes::Date},      {"--csv", Takes::Text},
    {"--xlsx", Takes::Text},       {"--all-dates", Takes::Nothing}, {"--pdf", Takes::Text},
    {"--all", Takes::Nothing},
};

// The conditions each page offers (as the query window shows them).
QStringList pageOptions(ReportPage page)
{
    switch (page) {
    case ReportPage::Smear:
        return {"--from", "--to", "--report-from", "--report-to", "--target-only", "--unit", "--sub-unit", "--performer",
                "--lab", "--screener", "--cyto", "--patho", "--fu-unit", "--age", "--year", "--year-kind", "--quarter",
                "--high", "--low", "--cancer"};
    case ReportPage::Lab:
        return {"--report-from", "--report-to", "--target-only", "--unit", "--lab", "--screener", "--cyto", "--patho"};
    case ReportPage::Referral:
        return {"--from", "--to", "--unit", "--refer-unit", "--fu-unit", "--sub-unit", "--doctor"};
    case ReportPage::District:
        return {"--from", "--to", "--report-from", "--report-to", "--target-only", "--unit", "--sub-unit", "--lab",
                "--screener", "--cyto", "--patho", "--district", "--year", "--year-kind", "--quarter"};
    case ReportPage::Via:
        return {"--from", "--to", "--all-dates", "--target-only", "--unit", "--sub-unit", "--performer", "--year", "--year-kind",
                "--quarter"};
    }
    // Reached only for a page value the switch does not list; the empty list would then refuse
    // every page condition.
    return {};
}

// Options that belong to one report of their page.
struct OwnOption {
    const char *option;
    const char *code;
};
// Conditions the Smear page offers but only one report uses: --age only with pap_patent, and
// --high, --low and --cancer only with pap_list14, each checked against the report code.
constexpr OwnOption kOwnOptions[] = {
    {"--age", "pap_patent"}, {"--high", "pap_list14"}, {"--low", "pap_list14"}, {"--cancer", "pap_list14"},
};

// Joins page names for error messages, e.g. "smear, district" for a code found on two pages.
QString pagesText(const std::vector<ReportPage> &pages)
{
    QStringList names;
    for (ReportPage p : pages)
        names << statistics::pageName(p);
    return names.join(QStringLiteral(", "));
}

} // namespace

// Both the regular expression and QDate must accept the text. "2024-02-30" matches the form but is
// not a valid date, so it throws with the option's name.
QDate isoDate(const char *option, const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}$"));
    const QDate date = QDate::fromString(text, Qt::ISODate);
    if (!form.match(text).hasMatch() || !date.isValid())
        throw Error(QStringLiteral("%1 needs a date YYYY-MM-DD (common era), not %2").arg(QLatin1String(option), shortQuote(text)));
    return date;
}

// The text must convert, lie in [least, most] inclusive and carry no surrounding whitespace; the
// last test refuses " 5" even where toInt would accept it. With 1 to 4, "3" gives 3 and "5"
// throws.
int wholeNumber(const QString &option, const QString &text, int least, int most, const QString &what)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < least || n > most || text.trimmed() != text)
        throw Error(QStringLiteral("%1 needs %2, not %3").arg(option, what, shortQuote(text)));
    return n;
}

// First collects the one bare report code and each option's value into given, then checks the
// options against the page and the report, then fills the conditions. The first problem found
// throws Error.
ReportRequest parseReportRequest(const QStringList &arguments)
{
    ReportRequest request;
    statistics::ReportConditions &c = request.conditions;
    QString code;
    QMap<QString, QString> given; // option -> value
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // A bare argument is the report code; a second bare argument or an empty one is refused.
        if (!a.startsWith(QLatin1String("--"))) {
            if (!code.isEmpty() || a.isEmpty())
                throw Error(QStringLiteral("report takes one report code; %1 is not an option").arg(shortQuote(a)));
            code = a;
            continue;
        }
        const Option *option = nullptr;
        for (const Option &o : kOptions)
            if (a == QLatin1String(o.name))
                option = &o;
        if (!option)
            throw Error(QStringLiteral("unknown option %1 of report").arg(shortQuote(a)));
        // A repeated option is refused, so given holds each option at most once.
        if (given.contains(a))
            throw Error(QStringLiteral("%1 is given twice").arg(a));
        QString value;
        // A flag is stored with an empty value; the value of any other option is consumed by the
        // pre-increment so it is never read as an option or a code.
        if (option->takes != Takes::Nothing) {
            // --key "" is the row of an empty key; every other value is needed.
            if (i + 1 >= arguments.size() || arguments[i + 1].startsWith(QLatin1String("--"))
                || (arguments[i + 1].isEmpty() && a != QLatin1String("--key")))
                throw Error(QStringLiteral("%1 needs a value").arg(a));
            value = arguments[++i];
        }
        given.insert(a, value);
    }
    if (code.isEmpty())
        throw Error(QStringLiteral("report needs a report code (for example pap_list4)"));

    // The page: given, or the one page of the code (a code of two pages is the
    // smear-taking unit's).
    const std::vector<ReportPage> pages = statistics::pagesOfCode(code);
    // An explicit page must be a known name, and the code must have a report on it; otherwise the
    // message lists the pages the code is on.
    if (given.contains(QStringLiteral("--page"))) {
        const auto page = statistics::pageOfName(given.value(QStringLiteral("--page")));
        if (!page)
            throw Error(QStringLiteral("--page is one of smear, lab, referral, district, via, not %1")
                            .arg(shortQuote(given.value(QStringLiteral("--page")))));
        c.page = *page;
        if (!statistics::findReport(c.page, code))
            throw Error(pages.empty() ? QStringLiteral("unknown report code %1").arg(shortQuote(code))
                                      : QStringLiteral("the report %1 is not on the page %2 (it is on: %3)")
                                            .arg(code, statistics::pageName(c.page), pagesText(pages)));
    } else {
        if (pages.empty())
            throw Error(QStringLiteral("unknown report code %1").arg(shortQuote(code)));
        // Without --page, the first page pagesOfCode returns is taken.
        c.page = pages.front();
    }
    c.code = code;
    // Kept for the later --key check, which needs to know whether the report's rows open.
    const statistics::ReportDefinition *report = statistics::findReport(c.page, code);

    const QStringList offered = pageOptions(c.page);
    // These options apply to every page and skip the page check.
    static const QStringList everyPage = {"--page", "--key", "--as-of", "--csv", "--xlsx", "--pdf", "--all"};
    // given is a QMap, so keys are visited in sorted order; when several options are wrong, the
    // alphabetically first one is named.
    for (auto it = given.cbegin(); it != given.cend(); ++it) {
        if (everyPage.contains(it.key()))
            continue;
        if (!offered.contains(it.key()))
            throw Error(QStringLiteral("%1 is not a condition of the %2 page's reports").arg(it.key(), statistics::pageName(c.page)));
        for (const OwnOption &own : kOwnOptions)
            if (it.key() == QLatin1String(own.option) && code != QLatin1String(own.code))
                throw Error(QStringLiteral("%1 belongs to the report %2").arg(it.key(), QLatin1String(own.code)));
    }

    // text gives an empty string for an absent option; date gives a null QDate when absent and
    // throws through isoDate when malformed.
    auto text = [&given](const char *option) { return given.value(QLatin1String(option)); };
    auto date = [&given](const char *option) {
        return given.contains(QLatin1String(option)) ? isoDate(option, given.value(QLatin1String(option))) : QDate();
    };
    c.from = date("--from");
    c.to = date("--to");
    // Every service date: the same as giving no dates, said outright.
    if (given.contains(QStringLiteral("--all-dates")) && (c.from.isValid() || c.to.isValid() || given.contains(QStringLiteral("--year"))))
        throw Error(QStringLiteral("--all-dates takes no --from, --to or --year"));
    c.reportFrom = date("--report-from");
    c.reportTo = date("--report-to");
    // Order is checked only when both ends are given; a range open at either end is accepted.
    if (c.from.isValid() && c.to.isValid() && c.to < c.from)
        throw Error(QStringLiteral("--to is before --from"));
    if (c.reportFrom.isValid() && c.reportTo.isValid() && c.reportTo < c.reportFrom)
        throw Error(QStringLiteral("--report-to is before --report-from"));
    // Without --as-of, c.asOf keeps the default of ReportConditions.
    if (given.contains(QStringLiteral("--as-of")))
        c.asOf = date("--as-of");
    c.targetOnly = given.contains(QStringLiteral("--target-only"));
    c.unit = text("--unit");
    c.subUnit = text("--sub-unit");
    c.performer = text("--performer");
    c.lab = text("--lab");
    c.screener = text("--screener");
    c.cyto = text("--cyto");
    c.patho = text("--patho");
    c.doctor = text("--doctor");
    c.referUnit = text("--refer-unit");
    c.fuUnit = text("--fu-unit");
    c.high = given.contains(QStringLiteral("--high"));
    c.low = given.contains(QStringLiteral("--low"));
    c.cancer = given.contains(QStringLiteral("--cancer"));
    if (given.contains(QStringLiteral("--age"))) {
        // "20-30" gives 20 and 30; "20" or "20-30-40" split into one or three parts and throw;
        // "-5" yields an empty first part that wholeNumber refuses; "30-20" parses but throws as
        // reversed.
        const QStringList bounds = text("--age").split(u'-');
        const QString what = QStringLiteral("an age range N-M (0 to 150, N not above M)");
        if (bounds.size() != 2)
            throw Error(QStringLiteral("--age needs %1, not %2").arg(what, shortQuote(text("--age"))));
        c.hasAgeRange = true;
        c.ageFrom = wholeNumber(QStringLiteral("--age"), bounds[0], 0, 150, what);
        c.ageTo = wholeNumber(QStringLiteral("--age"), bounds[1], 0, 150, what);
        if (c.ageTo < c.ageFrom)
            throw Error(QStringLiteral("--age needs %1, not %2").arg(what, shortQuote(text("--age"))));
    }
    if (given.contains(QStringLiteral("--district"))) {
        static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
        if (!fourDigits.match(text("--district")).hasMatch())
            throw Error(QStringLiteral("--district needs a district code of four digits (province and district), not %1")
                            .arg(shortQuote(text("--district"))));
        c.district = text("--district");
    }
    // --year and --year-kind must both be present or both absent, and --quarter needs them.
    const bool yearGiven = given.contains(QStringLiteral("--year"));
    if (yearGiven != given.contains(QStringLiteral("--year-kind")))
        throw Error(QStringLiteral("--year and --year-kind B|Y go together"));
    if (given.contains(QStringLiteral("--quarter")) && !yearGiven)
        throw Error(QStringLiteral("--quarter needs --year and --year-kind"));
    // A year conflicts with --from or --to. c.year is filled before applyYear is called, so
    // applyYear works from this period.
    if (yearGiven) {
        if (c.from.isValid() || c.to.isValid())
            throw Error(QStringLiteral("--year sets the dates: give --year or --from/--to, not both"));
        statistics::YearPeriod period;
        period.yearBE = wholeNumber(QStringLiteral("--year"), text("--year"), 2400, 2700, QStringLiteral("a Buddhist-era year"));
        const QString kind = text("--year-kind");
        if (kind != QLatin1String("B") && kind != QLatin1String("Y"))
            throw Error(QStringLiteral("--year-kind is B (fiscal year) or Y (calendar year), not %1").arg(shortQuote(kind)));
        period.kind = kind == QLatin1String("B") ? statistics::YearKind::Fiscal : statistics::YearKind::Calendar;
        if (given.contains(QStringLiteral("--quarter")))
            period.quarter = wholeNumber(QStringLiteral("--quarter"), text("--quarter"), 1, 4, QStringLiteral("a quarter 1 to 4"));
        c.year = period;
        c.applyYear();
    }

    // keyGiven is kept apart from key because --key "" asks for the row whose key is empty, which
    // an empty key alone could not tell from no key.
    request.keyGiven = given.contains(QStringLiteral("--key"));
    request.key = text("--key");
    // --key applies only to reports whose rows open into their records.
    if (request.keyGiven && !report->details)
        throw Error(QStringLiteral("the rows of %1 do not open: --key does not apply").arg(code));
    request.csv = text("--csv");
    request.xlsx = text("--xlsx");
    request.pdf = text("--pdf");
    request.all = given.contains(QStringLiteral("--all"));
    // Counts the non-empty targets; exactly one must remain, so none or two both throw.
    if (int(!request.csv.isEmpty()) + int(!request.xlsx.isEmpty()) + int(!request.pdf.isEmpty()) != 1)
        throw Error(QStringLiteral("report writes one file: give --csv FILE, --xlsx FILE or --pdf FILE"));
    if (request.all && request.pdf.isEmpty())
        throw Error(QStringLiteral("--all prints the records of every row: it goes with --pdf"));
    if (request.all && request.keyGiven)
        throw Error(QStringLiteral("--all prints every row: give --all or --key, not both"));
    // The state is All for --all, Row for --key and otherwise Shown. A report with no layout for
    // that state is refused here, before any data is read.
    if (!request.pdf.isEmpty()) {
        const statistics::PrintState state = request.all        ? statistics::PrintState::All
                                             : request.keyGiven ? statistics::PrintState::Row
                                                                : statistics::PrintState::Shown;
        if (statistics::printLayoutNames(code, state).isEmpty())
            throw Error(request.all ? QStringLiteral("the report %1 has no printed form of every row").arg(code)
                        : request.keyGiven ? QStringLiteral("the rows of %1 have no printed form").arg(code)
                                           : QStringLiteral("the report %1 has no printed form").arg(code));
    }
    return request;
}

namespace {

// The printed form: every layout of the state laid out and written to one PDF,
// opened before the report is read (a target that cannot be written is known
// first) and renamed into place only when whole.
int printReport(Tdm &dm, const ReportRequest &request, statistics::ReportConditions conditions, QTextStream &out)
{
    // The PDF must lie outside the data folder, checked before the target file is opened.
    requireOutputOutside(dm.folder(), request.pdf);
    files::SafeFile file(request.pdf);
    // Dereferenced without a test: parseReportRequest already required a report for this code on
    // this page.
    const statistics::ReportDefinition &report = *statistics::findReport(conditions.page, conditions.code);
    statistics::PrintRequest print;
    print.state = request.all ? statistics::PrintState::All : request.keyGiven ? statistics::PrintState::Row : statistics::PrintState::Shown;
    print.key = request.key;
    // Title and name joined by a space, then trimmed, so an empty title leaves no leading space
    // and both empty give an empty line.
    print.unitLine = (dm.values().org_title + u' ' + dm.values().org_name).trimmed();
    std::vector<reports::Document> documents;
    qsizetype pages = 0;
    // Each printed report is laid out into its own document and their page counts are summed;
    // documents of 3 and 2 pages give "Wrote 5 pages" in a single file.
    for (const statistics::PrintedReport &printed : statistics::printReport(dm.main(), report, conditions, print)) {
        documents.push_back(reports::layOut(printed.pages, printed.data));
        pages += qsizetype(documents.back().pages.size());
    }
    reports::writePdf(documents, file);
    // Singular only for exactly one page.
    out << QStringLiteral("Wrote %1 %2 to %3").arg(pages).arg(pages == 1 ? QStringLiteral("page") : QStringLiteral("pages"), request.pdf)
        << Qt::endl;
    return 0;
}

} // namespace

// Arguments are parsed before the data folder is opened, so a wrong option fails without touching
// it. The province name from the data module is added to the conditions in both branches.
int runReport(const CommandLine &cl, QTextStream &out, QTextStream &)
{
    const ReportRequest request = parseReportRequest(cl.reportArguments);
    Tdm dm(DataFolder::resolve(cl.dataDir));
    if (!request.pdf.isEmpty()) {
        statistics::ReportConditions conditions = request.conditions;
        conditions.provinceName = dm.values().province_name;
        return printReport(dm, request, conditions, out);
    }
    const QString file = request.csv.isEmpty() ? request.xlsx : request.csv;
    requireOutputOutside(dm.folder(), file);
    // Both the table file and the summary written beside it must lie outside the data folder, and
    // both are checked before the report is run.
    requireOutputOutside(dm.folder(), statistics::summaryPath(file));

    statistics::ReportConditions conditions = request.conditions;
    conditions.provinceName = dm.values().province_name;
    const statistics::ReportDefinition &report = *statistics::findReport(conditions.page, conditions.code);
    // With --key, only the records behind that row are fetched; otherwise the whole report is run.
    const statistics::ReportResult result = request.keyGiven
                                                ? statistics::runDetails(dm.main(), report, conditions, request.key)
                                                : statistics::runReport(dm.main(), report, conditions);
    // An empty CSV name means the XLSX name was given, since parsing allows exactly one of the
    // three targets and the PDF case has already returned.
    if (request.csv.isEmpty())
        statistics::writeXlsx(file, result.title, result.table);
    else
        statistics::writeCsv(file, result.table);
    // The summary carries the title, the conditions line and the table, and is written after the
    // table file.
    statistics::writeSummary(statistics::summaryPath(file), result.title, result.conditionsLine, result.table);
    out << rowsWritten(result.table.rows.size(), file) << Qt::endl;
    return 0;
}

} // namespace tavek
