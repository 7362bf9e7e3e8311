#pragma once
// The import of one exchange file: read and classify every record, then merge
// the records of the chosen classes in one transaction.
//
//   load ──▶ steps (one per record kind, each record classified) ──▶ merge(choice)
//
// A file's data set is told by the first letter of its name: P, C, V, L (each
// a record kind the user verifies), R (activities, then Pap smears, readings and
// VIA screenings with their pictures), T and F (activities), O (the local
// register). Reading changes nothing; a failure anywhere in the merge leaves
// the databases as they were, and pictures are put in place only after the commit.

#include "core/db/recordnumbers.h"
#include "core/db/nativestatement.h"
#include "core/exchange/sections.h"
#include "core/import/importclass.h"
#include "core/reports/layout.h"

#include <QDateTime>
#include <QSet>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace tavek {
class Tdm;
}

namespace tavek::import {

// The page cache while a file is classified and merged: its records are looked
// up and written all over the tables' indexes.
inline constexpr int kImportCacheMiB = 128;

// One record kind of a file: its records and their detail rows as read.
struct KindStep {
    RecordKind kind;
    bool verified = false; // the user chooses its classes (P, C, V, L)
    exchange::TransferTable records;
    std::optional<exchange::TransferTable> details;
    // Per record: its class, or nothing when it is refused (its number is not
    // a record number, or it is a reading of a smear this unit does not hold).
    std::vector<std::optional<ImportClass>> classes;
    ClassCounts counts{};
    qint64 refused = 0;
    qint64 withoutSmear = 0; // of the refused: readings whose smear is not here
    // Per record and per detail row: the run of sections it was read from (an
    // export appended within the same minute adds a later run to the file);
    // empty when the file holds one run.
    std::vector<int> recordRuns, detailRuns;

    explicit KindStep(RecordKind k);
    qint64 rowCount() const { return records.rowCount(); }
};

struct KindResult {
    RecordKind kind;
    qint64 inFile = 0;
    ClassCounts classes{};
    qint64 merged = 0, skipped = 0, refused = 0;
    qint64 withoutSmear = 0; // of the refused: readings whose smear is not here
    qint64 detailsMerged = 0, detailsSkipped = 0, detailsRefused = 0;
    std::vector<reports::Row> mergedRows; // for the printed import list
};

struct ImportResult {
    QString fileName;
    char letter = 0;
    std::vector<KindResult> kinds;
    QStringList notes;      // what was left out and why
    qint64 picturesCopied = 0;
    bool stopped = false;   // the user stopped it: nothing was kept

    qint64 merged() const;
    const KindResult *kind(RecordKind k) const;
};

// Called per record with records done and the total; false asks to stop.
using ImportProgress = std::function<bool(qint64 done, qint64 total)>;

class ExchangeImport {
public:
    explicit ExchangeImport(Tdm &dm);
    // The moment of import written into the import times (tests fix it).
    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

    // Reads the file and classifies every record against the local tables.
    // Throws Error with a clear message for a file that is not of a data set we
    // import, cannot be read or is damaged (a record with more or fewer values
    // than its section's columns, a value of the wrong type) or holds no section
    // of its data set (an empty file, another data set's file renamed); nothing
    // is written. A reading whose smear this unit does not hold (neither here nor
    // in the same file) is refused: a reading is stored with its smear only.
    void load(const QString &path);

    const QString &path() const { return m_path; }
    QString fileName() const;
    const exchange::DataSetInfo &dataSet() const { return *m_set; }
    // P, C, V, L: the user sees the classes of the first step and chooses.
    bool needsVerification() const;
    const std::vector<KindStep> &steps() const { return m_steps; }
    const KindStep *step(RecordKind kind) const;
    // Sections carried but not imported, data sets imported in another's way.
    const QStringList &notes() const { return m_notes; }

    // Merges the records of the chosen classes, with the detail rows of those
    // records only. Steps that the user does not verify (the Pap smears,
    // readings and screenings of an R file) never take Older records. A record
    // the file carries more than once is judged by its last copy (a later
    // export of the same minute appended to the file), its detail rows by the
    // run of that copy and later ones. Each record replaces the local one of
    // its number (delete, then insert, the record's detail rows with it); Pap
    // smears and screenings of women of the local province refresh the local
    // register; the units of taken records join the units in contact; numbers
    // of this unit ahead of its counters move the counters past them. After the
    // commit the pictures of taken screenings are copied into the Image folder,
    // and so are those of the file's other screenings that are held here under
    // that picture name while Image holds no such file (pictures that did not
    // arrive with an earlier import). One transaction: an error ends with
    // nothing changed (thrown), as does a stop asked by progress.
    ImportResult merge(const ImportChoice &choice, const ImportProgress &progress = {});

private:
    void mergeStep(const KindStep &step, const ImportChoice &choice, KindResult &result, qint64 &done, qint64 total,
                   const ImportProgress &progress, QStringList &pictures);
    void refreshRegister(const exchange::TransferTable &t, qsizetype row);
    void noteOwnNumbers(const exchange::TransferTable &t, qsizetype row, const char *table);
    void advanceCounters();
    void missingPictures(const KindStep &step, qsizetype row, QStringList &pictures);
    void addUnit(const KindStep &step, qsizetype row);
    void copyPictures(const QStringList &names, ImportResult &result);
    reports::Row reportRow(const exchange::TransferTable &t, qsizetype row);

    Tdm &m_dm;
    std::function<QDateTime()> m_clock;
    QString m_path;
    const exchange::DataSetInfo *m_set = nullptr;
    std::vector<KindStep> m_steps;
    QStringList m_notes;
    std::optional<db::NativeStatement> m_findWoman, m_updateWoman, m_insertWoman; // the local register, prepared once per merge
    std::optional<db::NumberRun> m_popNumbers;                         // POP_NO of the women entered, counter written at the end
    QSet<QString> m_unitsSeen; // units of this merge already in the list of units in contact
    std::map<QByteArray, qlonglong> m_ownCounters; // per counter column: the highest counter of this unit's numbers merged
    std::optional<db::Database::ChangeMark> m_readMark; // the database as the classification found it
    bool m_newAbsent = false; // nothing written since: records classified New are absent
    std::optional<QSqlQuery> m_localPictures;      // IMG1..IMG4 of a local screening
};

// The messages of the windows after a merge: "ไม่มีข้อมูล Import " when nothing was
// merged, otherwise the question of the kind with the merged count, followed
// by the skipped and refused counts when there are any.
QString noDataMessage();
QString doneQuestion(const ImportResult &result, RecordKind kind);
// The line "ข้าม n ราย ..." of skipped and refused records; empty when none.
QString leftOutLine(const KindResult &result);

} // namespace tavek::import
