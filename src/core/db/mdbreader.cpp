/*
 * Reads Access tables through mdbtools. openFile sets the Jet 3 code page, opens the file and
 * loads its catalog of tables. MdbTable picks one user table by name, binds one fixed buffer per
 * column, and then each next() fetches a row into those buffers, which value() reads by column
 * name. MdbFile lists the tables once when built and opens an MdbTable on each request. Impl owns
 * the handle and the table definition and releases both.
 */
#include "core/db/mdbreader.h"

// glib before mdbtools, as its header expects.
#include <glib.h>
#include <mdbtools.h>

#include <QFile>
#include <QHash>
#include <QFileInfo>

#include <vector>

namespace tavek::db {

namespace {

MdbHandle *openFile(const QString &file)
{
    // Jet 3 files carry text in the Windows code page; Thai files use 874.
    if (qEnvironmentVariableIsEmpty("MDB_JET3_CHARSET"))
        qputenv("MDB_JET3_CHARSET", "CP874");
    if (!QFileInfo(file).isFile())
        throw Error(QStringLiteral("ไม่พบแฟ้ม %1").arg(file));
    MdbHandle *mdb = mdb_open(QFile::encodeName(file).constData(), MDB_NOFLAGS);
    if (!mdb)
        throw Error(QStringLiteral("แฟ้ม %1 ไม่ใช่ฐานข้อมูล Access").arg(file));
    // Dates come out in the same form the stored date-times use elsewhere.
    mdb_set_date_fmt(mdb, "%Y-%m-%d %H:%M:%S");
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        // Closed here because the caller never receives the handle.
        mdb_close(mdb);
        throw Error(QStringLiteral("อ่านรายการตารางของแฟ้ม %1 ไม่ได้").arg(file));
    }
    return mdb;
}

std::vector<MdbCatalogEntry *> userTables(MdbHandle *mdb)
{
    std::vector<MdbCatalogEntry *> out;
    // Only table entries that are not system tables are kept.
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto *entry = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && !mdb_is_system_table(entry))
            out.push_back(entry);
    }
    return out;
}

} // namespace

struct MdbTable::Impl {
    MdbHandle *mdb = nullptr;
    MdbTableDef *table = nullptr;
    QStringList names;
    std::vector<std::vector<char>> buffers;
    std::vector<int> lengths;
    QHash<QString, int> found; // names asked for, each looked up once

    ~Impl()
    {
        // The table definition is freed before the handle it was read from.
        if (table)
            mdb_free_tabledef(table);
        if (mdb)
            mdb_close(mdb);
    }
};

MdbTable::MdbTable(const QString &file, const QString &tableName) : d(std::make_unique<Impl>())
{
    // `d` is already constructed, so if anything below throws, Impl's destructor still closes the
    // handle.
    d->mdb = openFile(file);
    for (MdbCatalogEntry *entry : userTables(d->mdb))
        if (QString::fromUtf8(entry->object_name).compare(tableName, Qt::CaseInsensitive) == 0) {
            d->table = mdb_read_table(entry);
            // The first case-insensitive match wins.
            break;
        }
    if (!d->table)
        throw Error(QStringLiteral("แฟ้ม %1 ไม่มีตาราง %2").arg(file, tableName));
    mdb_read_columns(d->table);
    mdb_rewind_table(d->table);
    // The buffer vectors are sized before binding, so the addresses handed to mdbtools stay fixed
    // for the table's life.
    d->buffers.resize(d->table->num_cols);
    d->lengths.resize(d->table->num_cols);
    for (unsigned c = 0; c < d->table->num_cols; ++c) {
        auto *column = static_cast<MdbColumn *>(g_ptr_array_index(d->table->columns, c));
        d->names << QString::fromUtf8(column->name);
        d->buffers[c].assign(MDB_BIND_SIZE, '\0');
        // mdbtools numbers columns from 1.
        mdb_bind_column(d->table, int(c) + 1, d->buffers[c].data(), &d->lengths[c]);
    }
}

MdbTable::~MdbTable() = default;

QStringList MdbTable::columns() const { return d->names; }

qint64 MdbTable::count() const { return d->table->num_rows; }

bool MdbTable::next()
{
    for (size_t c = 0; c < d->buffers.size(); ++c) {
        // Cleared before each fetch, so a column the row leaves unset reads as empty text rather
        // than the previous row's value.
        d->buffers[c][0] = '\0';
        d->lengths[c] = 0;
    }
    return mdb_fetch_row(d->table) != 0;
}

QString MdbTable::value(const QString &column) const
{
    auto it = d->found.constFind(column);
    // Misses are cached as -1 too, so an absent name is searched only once and then reads as empty
    // text.
    if (it == d->found.constEnd()) {
        int at = -1;
        for (int c = 0; c < d->names.size() && at < 0; ++c)
            if (d->names[c].compare(column, Qt::CaseInsensitive) == 0)
                at = c;
        it = d->found.insert(column, at);
    }
    // The bound length, not a terminator, decides how many bytes are decoded.
    return *it < 0 ? QString() : QString::fromUtf8(d->buffers[size_t(*it)].data(), d->lengths[size_t(*it)]);
}

QStringList MdbTable::tables(const QString &file)
{
    MdbHandle *mdb = openFile(file);
    QStringList out;
    for (MdbCatalogEntry *entry : userTables(mdb))
        out << QString::fromUtf8(entry->object_name);
    mdb_close(mdb);
    return out;
}

// The table list is read once here; opening errors are thrown from the constructor.
MdbFile::MdbFile(QString file) : m_file(std::move(file)), m_tables(MdbTable::tables(m_file)) {}

std::unique_ptr<RowSource> MdbFile::open(const QString &table) { return std::make_unique<MdbTable>(m_file, table); }

} // namespace tavek::db
