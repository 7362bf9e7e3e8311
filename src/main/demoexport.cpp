// Demonstration exports: the oldest smears sent to the laboratory a week ago, so
// that the enquiry of past exports has something to show.

#include "main/demo.h"

#include "core/app/datamod.h"
#include "core/export/exporter.h"

#include <QTextStream>

namespace tavek {

void addExports(Tdm &dm, QTextStream &out)
{
    std::vector<exporting::Candidate> smears = exporting::listCandidates(dm.main(), exchange::DataSet::Pap, {});
    if (smears.empty())
        return;
    // Listed by number: the first smears of the demonstration are the latest.
    const size_t take = std::min<size_t>(3, smears.size());
    const std::vector<exporting::Candidate> oldest(smears.end() - qsizetype(take), smears.end());
    exporting::ExportOptions options;
    options.now = QDateTime(QDate::currentDate().addDays(-7), QTime(16, 0));
    const exporting::ExportResult result = exporting::exportRecords(dm, exchange::DataSet::Pap, oldest, options);
    out << "Exported " << result.records << " Pap smears into " << result.filePath << Qt::endl;
}

} // namespace tavek
