// `tavek indicators`: every indicator of a year for the register, a unit or a
// district, written as CSV or as a PDF with the charts.

#include "main/indicatorscommand.h"

#include "main/commandline.h"
#include "main/commands.h"
#include "main/reportcommand.h"

#include "core/app/datafolder.h"
#include "core/app/datamod.h"
#include "core/reports/painting.h"
#include "core/statistics/reportoutput.h"

#include <QRegularExpression>

namespace tavek {

namespace {

// Holds the painter that setIndicatorChartPainter stores, as a function-local static created on
// first call. Until something is stored it is an empty std::function, and runIndicators then
// prints the pages without charts.
IndicatorChartPainter &chartPainter()
{
    static IndicatorChartPainter painter;
    return painter;
}

} // namespace

// Replaces the one shared painter. It has to run before runIndicators for the PDF to carry charts,
// since the painter is read only when the pages are drawn.
void setIndicatorChartPainter(IndicatorChartPainter painter) { chartPainter() = std::move(painter); }

// Every argument must be one of the seven options followed by its value, so there are no flags.
// For example, --year 2566 --year-kind B --csv out.csv gives a calendar kind of Fiscal, no unit,
// no district and a CSV target.
IndicatorsCommand parseIndicatorsCommand(const QStringList &arguments)
{
    static const QStringList options = {"--year", "--year-kind", "--unit", "--district", "--as-of", "--csv", "--pdf"};
    QMap<QString, QString> given;
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (!options.contains(a))
            throw Error(QStringLiteral("unknown option %1 of indicators").arg(shortQuote(a)));
        if (given.contains(a))
            throw Error(QStringLiteral("%1 is given twice").arg(a));
        // A missing value, an empty one or one starting with -- is refused, so a value can never
        // begin with two dashes and the next option is not swallowed as a value.
        if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty() || arguments[i + 1].startsWith(QLatin1String("--")))
            throw Error(QStringLiteral("%1 needs a value").arg(a));
        // The pre-increment consumes the value so that the loop's next step starts at the
        // following option.
        given.insert(a, arguments[++i]);
    }
    IndicatorsCommand command;
    indicators::IndicatorRequest &r = command.request;
    // Both year options are required, and the range check comes next: 2566 passes, while 2800 or
    // "2566 " (with a trailing space) throws from wholeNumber.
    if (!given.contains(QStringLiteral("--year")) || !given.contains(QStringLiteral("--year-kind")))
        throw Error(QStringLiteral("indicators needs --year BE and --year-kind B|Y"));
    r.yearBE = wholeNumber(QStringLiteral("--year"), given.value(QStringLiteral("--year")), 2400, 2700, QStringLiteral("a Buddhist-era year"));
    const QString kind = given.value(QStringLiteral("--year-kind"));
    if (kind != QLatin1String("B") && kind != QLatin1String("Y"))
        throw Error(QStringLiteral("--year-kind is B (fiscal year) or Y (calendar year), not %1").arg(shortQuote(kind)));
    r.kind = kind == QLatin1String("B") ? statistics::YearKind::Fiscal : statistics::YearKind::Calendar;
    // The two are exclusive. Without --unit, r.unit is the empty string that QMap::value returns
    // for a missing key.
    if (given.contains(QStringLiteral("--unit")) && given.contains(QStringLiteral("--district")))
        throw Error(QStringLiteral("give --unit or --district, not both"));
    r.unit = given.value(QStringLiteral("--unit"));
    if (given.contains(QStringLiteral("--district"))) {
        // Exactly four digits and nothing else: "5001" passes, while "501" or "50011" throw.
        static const QRegularExpression fourDigits(QStringLiteral("^\\d{4}$"));
        r.district = given.value(QStringLiteral("--district"));
        if (!fourDigits.match(r.district).hasMatch())
            throw Error(QStringLiteral("--district needs a district code of four digits (province and district), not %1")
                            .arg(shortQuote(r.district)));
    }
    // Without --as-of, the request keeps whatever as-of date IndicatorRequest starts with.
    if (given.contains(QStringLiteral("--as-of")))
        r.asOf = isoDate("--as-of", given.value(QStringLiteral("--as-of")));
    command.csv = given.value(QStringLiteral("--csv"));
    command.pdf = given.value(QStringLiteral("--pdf"));
    // Exactly one target: neither given or both given have equal emptiness and throw.
    if (command.csv.isEmpty() == command.pdf.isEmpty())
        throw Error(QStringLiteral("indicators writes one file: give --csv FILE or --pdf FILE"));
    return command;
}

// Parsing runs before the data folder is opened, so a wrong argument throws before any database is
// touched. The target is checked against the data folder before the indicators are computed.
int runIndicators(const CommandLine &cl, QTextStream &out, QTextStream &)
{
    const IndicatorsCommand command = parseIndicatorsCommand(cl.reportArguments);
    Tdm dm(DataFolder::resolve(cl.dataDir));
    const QString file = command.csv.isEmpty() ? command.pdf : command.csv;
    requireOutputOutside(dm.folder(), file);
    const indicators::IndicatorSheet sheet = indicators::computeIndicators(dm.main(), command.request);
    if (!command.csv.isEmpty()) {
        const statistics::ReportTable table = indicators::indicatorTable(sheet);
        statistics::writeCsv(file, table);
        out << rowsWritten(qsizetype(table.rows.size()), file) << Qt::endl;
    } else {
        // Charts are drawn only when a painter was set; otherwise an empty list goes to
        // indicatorsDocument.
        const std::vector<indicators::ChartPictures> charts = chartPainter() ? chartPainter()(sheet) : std::vector<indicators::ChartPictures>{};
        const reports::Document document = indicators::indicatorsDocument(sheet, charts);
        reports::writePdf(document, file);
        out << QStringLiteral("Wrote %1 pages to %2").arg(document.pages.size()).arg(file) << Qt::endl;
    }
    return 0;
}

} // namespace tavek
