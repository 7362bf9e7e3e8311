#pragma once
// The column catalogue: every table of both databases with its columns in order.
// It is the one source for the DDL, for edit-field maximum lengths and for the
// widths of exchange layouts.

#include <QString>
#include <QStringView>

#include <vector>

namespace tavek::db {

enum class ColumnType { Text, Number, Integer, DateTime, Memo };

// Which database file holds a table: pap.db only, or pap.db and pop.db.
enum class DbFile { Main, MainAndPopulation };

struct Column {
    const char *name;
    ColumnType type;
    int width; // characters for Text; 0 for the other types
};

struct Table {
    const char *name;
    DbFile file;
    std::vector<Column> columns;

    const Column *column(QStringView columnName) const; // case-insensitive
};

struct Index {
    QString name;
    QString table;
    QString column;
};

const std::vector<Table> &tables();
const Table *findTable(QStringView name); // case-insensitive; nullptr if unknown

// The columns of the read-only view of all known women.
const Table &allPatientsView();

// Maximum length of an edit field bound to table.column: the text width, 0 when
// the column holds no bounded text (memo, numbers, dates) or is unknown.
int maxLength(QStringView table, QStringView column);

// SQLite column type of a catalogue type (TEXT, REAL or INTEGER only).
QString sqlType(ColumnType type);

// The named indexes plus a plain index on every TR_NO, TRAN_NO, POP_NO and ID_NO
// column of the record tables that no named index covers already.
std::vector<Index> indexes();

} // namespace tavek::db
