#pragma once
// A statement prepared on the connection's own SQLite handle, for the bulk
// writers and the look-ups made for every row of a file or a register. Values
// go to SQLite by position, converted as QSqlQuery converts them, so a row is
// stored the same either way; QSqlQuery names every value it binds and keeps
// it in a table of names, which costs a bulk write about a quarter of its time.
// A NativeStatement must end before its Database.

#include "core/db/database.h"

#include <QByteArrayView>
#include <QVariant>

#include <vector>

struct sqlite3_stmt;

namespace tavek::db {

class NativeStatement {
public:
    NativeStatement(Database &db, const QString &sql);
    ~NativeStatement();
    NativeStatement(NativeStatement &&other) noexcept;
    NativeStatement &operator=(NativeStatement &&other) noexcept;
    NativeStatement(const NativeStatement &) = delete;
    NativeStatement &operator=(const NativeStatement &) = delete;

    // The value of the index-th ? (from 0): NULL for an invalid variant, a
    // null text, an invalid date or time; whole numbers and reals as numbers;
    // anything else as its text. Kept until the next run.
    void bind(int index, const QVariant &value);
    // Binds values to the first ?s in order.
    void bindAll(const QVariantList &values);

    // Runs the statement on the first call, then steps through its rows:
    // false (and ready to run again) after the last one.
    bool next();
    // Runs a statement for its effect (or ignoring its rows); ready to run again.
    void run();
    // Leaves the rows not read; ready to run again with new values.
    void reset();
    // Whether the statement has a row, its rows left unread: next() then reset().
    bool exists();

    // A column of the current row: a whole number, a real, a text, bytes, or
    // an invalid variant for NULL.
    QVariant value(int column) const;
    // A column of the current row as the UTF-8 bytes SQLite holds (empty for
    // NULL), valid until the next step: for rows read by the hundred thousand
    // and compared, with no text made of each.
    QByteArrayView utf8(int column) const;
    // What a column of the current row holds.
    enum class Storage { Null, Integer, Real, Text, Bytes };
    Storage storage(int column) const;

    // The statement's columns: their number and each one's name.
    int columnCount() const;
    QString columnName(int column) const;

private:
    void step(bool &row);

    Database *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    std::vector<QVariant> m_held; // the texts SQLite reads in place until the next run
};

} // namespace tavek::db
