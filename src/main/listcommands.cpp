// tavek failsafe and tavek recall: the two follow-up lists as CSV or PDF.

#include "main/commandline.h"
#include "main/commands.h"

#include "core/app/datafolder.h"
#include "core/app/datamod.h"
#include "core/followup/failsafeprint.h"
#include "core/reports/painting.h"

namespace tavek {

namespace {

// Without --as-of the lists are computed as of today; otherwise the text is read as an ISO date.
QDate asOf(const CommandLine &cl)
{
    return cl.list.asOf.isEmpty() ? QDate::currentDate() : QDate::fromString(cl.list.asOf, Qt::ISODate);
}

// A CSV name takes precedence; otherwise the list is laid out and written to cl.pdf. Both branches
// report the list's row count, not a page count.
int write(const CommandLine &cl, const ShownList &list, QTextStream &out)
{
    if (!cl.list.csv.isEmpty()) {
        writeCsv(cl.list.csv, list);
        out << rowsWritten(list.rows.size(), cl.list.csv) << Qt::endl;
    } else {
        const PrintedList printed = shownPrintList(list);
        reports::writePdf(reports::layOut(printed.layout, printed.data), cl.pdf);
        out << rowsWritten(list.rows.size(), cl.pdf) << Qt::endl;
    }
    return 0;
}

} // namespace

int runFailsafe(const CommandLine &cl, QTextStream &out, QTextStream &)
{
    Tdm dm(DataFolder::resolve(cl.dataDir));
    FailsafeConditions c = failsafeConditions(dm, asOf(cl));
    // Each pair couples a command-line day count with the field it overrides. A negative count
    // keeps the value failsafeConditions derived from the data module, and zero or more replaces
    // it.
    for (auto [given, days] : {std::pair{cl.list.daysPap, &c.days.pap}, std::pair{cl.list.daysVia, &c.days.via},
                               std::pair{cl.list.daysRefer, &c.days.refer}, std::pair{cl.list.daysReading, &c.days.reading}})
        if (given >= 0)
            *days = given;
    return write(cl, failsafeShown(failsafeList(dm.main(), c), c, dm.areaNames()), out);
}

int runRecall(const CommandLine &cl, QTextStream &out, QTextStream &)
{
    Tdm dm(DataFolder::resolve(cl.dataDir));
    RecallConditions c = recallConditions(dm, asOf(cl));
    // "pap" gives Pap and "via" gives Via; any other text, including an empty one, gives Any.
    c.kind = cl.list.kind == QLatin1String("pap") ? RecallKind::Pap : cl.list.kind == QLatin1String("via") ? RecallKind::Via : RecallKind::Any;
    // Only a positive count replaces the years from recallConditions, so zero keeps the derived
    // value.
    if (cl.list.years > 0)
        c.years = cl.list.years;
    return write(cl, recallShown(recallList(dm.main(), c), c, dm.areaNames()), out);
}

} // namespace tavek
