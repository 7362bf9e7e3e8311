#pragma once
// Writing the ticked records of one data set into an exchange file in the data
// folder: each root record with its dependants (a woman's history gathered by
// her identity number), the pictures of VIA records, the stamps and the
// export_tran log.
//
// One transaction runs from the first read to the stamps: the stamps, the ticks
// and the log are written, then the complete file is written, synced and given
// its name, and only then is the transaction committed. A failed commit
// removes the file; nothing else can leave records stamped without their file
// (at worst a file whose records are offered again). A second export of the
// same data set within the same minute gets the same name and appends its
// sections to that file, through the same path; a failed commit then puts the
// earlier file back as it was.

#include "core/export/exportlist.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace tavek {
class Tdm;
}

namespace tavek::exporting {

struct ExportOptions {
    // "Export รูป VIA ด้วย" of the VIA page; an R export always takes the pictures.
    bool viaPictures = true;
    QDateTime now; // the moment of export; the clock when invalid
    // Called after each root record is gathered (done, total); false stops the
    // export before anything is written.
    std::function<bool(int, int)> progress;
    // Called inside the transaction before its commit, once the file has its
    // name (tests inject failures here).
    std::function<void()> beforeCommit;
};

struct SectionCount {
    QString section;
    qsizetype records = 0;
};

struct ExportResult {
    QString fileName; // bare, as stamped
    QString filePath; // in the data folder
    bool appended = false;        // to a file of the same name written earlier this minute
    QString pictureFolder;        // full path; empty when no picture was copied
    int records = 0;              // root records exported
    std::vector<SectionCount> sections;
    QStringList missingPictures;  // named in a record, not found in the Image folder (or not a plain name)
};

// The file name of an export of these candidates (the source unit for P, C
// and L when they share one).
QString exportFileName(const Tdm &dm, DataSet set, const std::vector<Candidate> &rows, const QDateTime &when);

// Exports the rows (in their order) as one file. Throws Error, changing
// nothing, when there is no row, the file cannot be written or a row is gone.
ExportResult exportRecords(Tdm &dm, DataSet set, const std::vector<Candidate> &rows, const ExportOptions &options = {});

// Copies the written file and its picture folder into another folder (a drive
// to carry), replacing same-named ones; returns the copy's full path. Throws Error.
QString copyExport(const ExportResult &result, const QString &folder);
// Throws Error unless a file can be made in the folder.
void requireWritableFolder(const QString &folder);

// The exporting unit's name as stamped: title, blank, name (the name alone
// without a title).
QString exportingUnitName(const Tdm &dm);

// The question before an export of `count` rows.
QString confirmationText(DataSet set, int count);
// "ข้อมูลที่ Export เก็บไว้ ..." after an export.
QString writtenText(const ExportResult &result);

// The texts of an export_tran row, for the tests and the summary.
QString treatmentsText(db::Database &db, const QString &activityTrNo);
QString cytologySummary(db::Database &db, const QString &trNo);
QString viaScreeningSummary(db::Database &db, const QString &trNo);
QString viaCryotherapySummary(db::Database &db, const QString &trNo);

} // namespace tavek::exporting
