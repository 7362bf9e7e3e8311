#pragma once
// Reading tables of Access (.mdb) files, row by row, columns looked up by name.
// Text is decoded to UTF-8 for Jet 4 files and, through code page 874, for Jet 3.

#include "core/error.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace tavek::db {

// Rows of a table, read forward once; a column the source lacks reads as empty.
class RowSource {
public:
    virtual ~RowSource() = default;
    virtual qint64 count() const = 0;
    virtual bool next() = 0;
    virtual QString value(const QString &column) const = 0;
    virtual bool hasColumn(const QString &column) const = 0;
    // The source's columns in order; empty when it cannot tell.
    virtual QStringList columns() const { return {}; }
};

// The tables of one database file, each opened as a row source.
class TableSource {
public:
    virtual ~TableSource() = default;
    virtual QString name() const = 0; // the file, for messages
    virtual QStringList tables() const = 0;
    // Throws Error when the file has no such table (name matched without regard to case).
    virtual std::unique_ptr<RowSource> open(const QString &table) = 0;
};

class MdbTable final : public RowSource {
public:
    // Opens the table (name matched without regard to case). Throws Error naming
    // the file when it is not an Access database or has no such table.
    MdbTable(const QString &file, const QString &table);
    ~MdbTable() override;
    MdbTable(const MdbTable &) = delete;
    MdbTable &operator=(const MdbTable &) = delete;

    QStringList columns() const override;
    qint64 count() const override;
    bool next() override;
    QString value(const QString &column) const override; // dates as yyyy-MM-dd HH:mm:ss
    bool hasColumn(const QString &column) const override { return columns().contains(column, Qt::CaseInsensitive); }

    // The user tables of a file.
    static QStringList tables(const QString &file);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// An Access file's tables.
class MdbFile final : public TableSource {
public:
    // Throws Error naming the file when it is not an Access database.
    explicit MdbFile(QString file);
    QString name() const override { return m_file; }
    QStringList tables() const override { return m_tables; }
    std::unique_ptr<RowSource> open(const QString &table) override;

private:
    QString m_file;
    QStringList m_tables;
};

} // namespace tavek::db
