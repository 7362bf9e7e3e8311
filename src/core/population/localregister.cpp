/*
 * Lets a unit search the provincial population register, copy women from it into its local
 * register, and then browse, count, delete and print that local register. LocalRegister keeps the
 * state of both searches. searchProvince stores the condition that selectListed, copyListed and
 * copyOne reuse. searchLocal stores the last LocalSearch and its counts, which footers,
 * deleteListed and printedList read, so each of those needs its search to have run first.
 * LocalListModel shows the local rows, computing names, ages, addresses and Pap/VIA histories for
 * each cell, and it caches the histories by ID number until the next query. A PopCondition pairs a
 * WHERE text with its bound values, which the helpers append in placeholder order.
 */
#include "core/population/localregister.h"

#include "core/db/prefixrange.h"

#include "core/app/datamod.h"
#include "core/db/areanames.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/db/persontext.h"
#include "core/population/personqueries.h"

#include <QColor>
#include <QSet>
#include <QSqlRecord>

namespace tavek {

namespace {

const QString kDeleteTitle = QStringLiteral("ลบข้อมูลประชากรในพื้นที่");

// The columns a copy takes from the provincial register.
const QStringList kCopiedColumns = {"POP_NO",      "ID_NO",      "TITLE_CODE", "TITLE_NAME", "FIRST_NAME",  "LAST_NAME",
                                    "BIRTH_DAY",   "BIRTH_MONTH", "BIRTH_YEAR", "BIRTH_STRING", "ADDRESS",   "MOO_NO",
                                    "AREA_CODE",   "LAW_ADDRESS", "LAW_MOO_NO", "LAW_AREA_CODE", "TEL_NO",   "AGE",
                                    "PATENT_CODE"};

// A birth year the age can be told from: digits only.
const QString kHasBirthYear = QStringLiteral("(TRIM(IFNULL(BIRTH_YEAR, '')) <> '' AND TRIM(BIRTH_YEAR) NOT GLOB '*[^0-9]*')");

// An area prefix as an index range over the registered area.
void areaCondition(PopCondition &c, const QString &prefix)
{
    if (prefix.isEmpty())
        return;
    // The half-open range from the prefix up to db::prefixEnd(prefix) takes every code that begins
    // with the prefix. The comparison stays a plain range on LAW_AREA_CODE instead of a LIKE.
    c.where += QStringLiteral(" AND LAW_AREA_CODE >= ? AND LAW_AREA_CODE < ?");
    // The two values are appended after any earlier ones, in the same order as the two
    // placeholders just added.
    c.values << prefix << db::prefixEnd(prefix);
}

// A village number typed with a leading "0" also finds the number without it.
void villageCondition(PopCondition &c, const QString &typed)
{
    // The text is trimmed first, so a village made only of blanks adds no condition.
    const QString village = typed.trimmed();
    if (village.isEmpty())
        return;
    // For example, "05" matches LAW_MOO_NO "05" or "5". Only one leading zero is dropped, so "005"
    // matches "005" or "05".
    if (village.startsWith(u'0')) {
        c.where += QStringLiteral(" AND (LAW_MOO_NO = ? OR LAW_MOO_NO = ?)");
        c.values << village << village.mid(1);
    } else {
        c.where += QStringLiteral(" AND LAW_MOO_NO = ?");
        c.values << village;
    }
}

QString longThaiDate(const QVariant &value)
{
    // A stored date that cannot be read gives an empty text, and the refusal message then ends
    // without a date.
    const QDate d = db::storedDate(value.toString());
    if (!d.isValid())
        return {};
    // The year is shown in the Buddhist Era, which is the Gregorian year plus 543. For example,
    // 2024-03-05 becomes "5 <Thai month name> 2567".
    return QStringLiteral("%1 %2 %3").arg(d.day()).arg(db::ThaiMonthName(d.month())).arg(d.year() + 543);
}


QString lawAddress(const db::AreaNameMap &areas, const QSqlRecord &r)
{
    const QString code = r.value(QStringLiteral("LAW_AREA_CODE")).toString();
    // Without a registered area code the whole address is empty, even when LAW_ADDRESS holds a
    // house number.
    if (code.isEmpty())
        return {};
    const db::AreaNames names = areas.value(code);
    // The parts follow in this order: house number, village (only when one is set), then the
    // subdistrict, district and province names from the area map.
    QString out = r.value(QStringLiteral("LAW_ADDRESS")).toString() + u' ';
    const QString moo = r.value(QStringLiteral("LAW_MOO_NO")).toString();
    if (!moo.isEmpty())
        out += QStringLiteral("หมู่ที่ ") + moo + u' ';
    return out + names.tumbon + u' ' + names.amphor + u' ' + names.changwat;
}

} // namespace

// ---------------------------------------------------------------- the local list

LocalListModel::LocalListModel(Tdm &dm, QObject *parent) : QSqlQueryModel(parent), m_dm(dm) {}

// Child indexes have no columns. The model always shows its own ColumnCount columns, whatever the
// query returns, and text() derives every cell.
int LocalListModel::columnCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : ColumnCount; }

void LocalListModel::setQueryAndForget(QSqlQuery &&query)
{
    // The cached histories belong to the old rows. Clearing them before the new query means each
    // history is read again from the database after any search.
    m_histories.clear();
    setQuery(std::move(query));
}

// The stored row: record(row) would read the computed columns of data().
QSqlRecord LocalListModel::row(int row) const
{
    // record() supplies the field names. Each value is read through the base class data(), because
    // this class's data() returns computed texts by display column and not the stored values.
    QSqlRecord r = record();
    for (int i = 0; i < r.count(); ++i)
        r.setValue(i, QSqlQueryModel::data(createIndex(row, i)));
    return r;
}

QString LocalListModel::stored(int row, const QString &column) const
{
    const int c = record().indexOf(column);
    // A column that the query does not return gives an empty text instead of an invalid index.
    return c < 0 ? QString() : QSqlQueryModel::data(createIndex(row, c)).toString();
}

QString LocalListModel::text(int rowNumber, Column column) const
{
    // Each call rebuilds the whole stored row, so every cell costs one read of all the columns.
    const QSqlRecord r = row(rowNumber);
    const auto v = [&r](const char *c) { return r.value(QString::fromLatin1(c)).toString(); };
    switch (column) {
    case Name: return db::fullName(v("TITLE_NAME"), v("FIRST_NAME"), v("LAST_NAME"));
    case IdNo: return v("ID_NO");
    // The query computes cal_age from its bound year. It is shown blank when there is no birth
    // year, where the query would give 0.
    case Age: return v("BIRTH_YEAR").isEmpty() ? QString() : QString::number(r.value(QStringLiteral("cal_age")).toInt());
    case Pap:
    case Via: {
        const QString idNo = v("ID_NO");
        if (idNo.isEmpty())
            return {};
        // Both histories are read together for the first Pap or VIA cell of a woman. They stay in
        // m_histories, keyed by ID number, until setQueryAndForget, so the second column costs no
        // query.
        auto it = m_histories.find(idNo);
        if (it == m_histories.end()) {
            it = m_histories.insert(idNo, {LocalRegister::papHistory(m_dm.main(), idNo), LocalRegister::viaHistory(m_dm.main(), idNo)});
        }
        return column == Pap ? it->first : it->second;
    }
    case Address: return lawAddress(m_dm.areaNames(), r);
    case Info: {
        // A death wins over a move out of the area. INFO_ADDED follows, and the trim drops the
        // joining blank when either part is empty.
        QString dead;
        if (v("DEAD_FLAG") == QLatin1String("Y"))
            dead = QStringLiteral("เสียชีวิตเมื่อปี ") + v("DEAD_YEAR");
        else if (v("EXIT_FLAG") == QLatin1String("Y"))
            dead = QStringLiteral("ย้ายที่อยู่ออกจากพื้นที่รับผิดชอบ");
        return (dead + u' ' + v("INFO_ADDED")).trimmed();
    }
    case ColumnCount: break;
    }
    return {};
}

LocalListModel::Colour LocalListModel::colourOf(int rowNumber) const
{
    const QSqlRecord r = row(rowNumber);
    const QString code = m_dm.values().org_code;
    // A POP_NO that starts with this unit's org_code marks a woman added here. An empty code marks
    // no one as added.
    if (!code.isEmpty() && r.value(QStringLiteral("POP_NO")).toString().startsWith(code))
        return Colour::Blue; // added here: wins over the others
    if (r.value(QStringLiteral("DEAD_FLAG")).toString() == QLatin1String("Y"))
        return Colour::Red;
    if (r.value(QStringLiteral("EXIT_FLAG")).toString() == QLatin1String("Y"))
        return Colour::Purple;
    return Colour::Default;
}

QColor LocalListModel::colour(Colour c)
{
    switch (c) {
    case Colour::Red: return QColor(Qt::red);
    case Colour::Purple: return QColor(128, 0, 128);
    case Colour::Blue: return QColor(Qt::blue);
    case Colour::Default: break;
    }
    // Default gives an invalid QColor, which data() turns into no foreground, so the view keeps
    // its own text colour.
    return {};
}

QVariant LocalListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.column() >= ColumnCount)
        return {};
    if (role == Qt::ForegroundRole) {
        // The row colour applies to every column of the row.
        const QColor c = colour(colourOf(index.row()));
        return c.isValid() ? QVariant(c) : QVariant();
    }
    // A history longer than its cell is read whole in its tip.
    if (role == Qt::ToolTipRole && (index.column() == Pap || index.column() == Via || index.column() == Address))
        return text(index.row(), Column(index.column()));
    // Every other role gets nothing, so alignment, fonts and the rest come from the view.
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    return text(index.row(), Column(index.column()));
}

QVariant LocalListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // The titles are static and follow the order of the Column enum. Other sections, orientations
    // and roles fall back to the base header.
    static const QStringList titles = {QStringLiteral("ชื่อ-นามสกุล"),   QStringLiteral("เลขบัตรประชาชน"), QStringLiteral("อายุ"),
                                       QStringLiteral("การตรวจ Papsmear"), QStringLiteral("การตรวจ VIA"),    QStringLiteral("ที่อยู่"),
                                       QStringLiteral("หมายเหตุ")};
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < ColumnCount)
        return titles[section];
    return QSqlQueryModel::headerData(section, orientation, role);
}

// ---------------------------------------------------------------- the register

LocalRegister::LocalRegister(Tdm &dm) : m_dm(dm), m_provincial(&dm.areaNames()), m_local(dm) {}

// The first target year offered is the fiscal year, in the Buddhist Era, that db::fiscalYearBE
// gives for today.
int LocalRegister::openingTargetYear(const QDate &today) { return db::fiscalYearBE(today); }

// The last target year is one past the current Buddhist Era year. In 2024 this is 2568.
int LocalRegister::lastTargetYear(const QDate &today) { return today.year() + 543 + 1; }

QList<int> LocalRegister::targetAges(bool via) const
{
    QList<int> ages;
    // These are the distinct starting ages of the PAP or VIA rows of pap_age. The list may be
    // empty, and copyListed handles that case.
    QSqlQuery q = m_dm.main().exec(QStringLiteral("SELECT DISTINCT FROM_AGE FROM pap_age WHERE TR_TYPE = ? AND FROM_AGE IS NOT NULL"),
                                   {via ? QStringLiteral("VIA") : QStringLiteral("PAP")});
    while (q.next())
        ages << q.value(0).toInt();
    return ages;
}

PopCondition LocalRegister::provincialCondition(const RegisterArea &area) const
{
    // "1 = 1" lets every later condition start with " AND ". It also makes the WHERE text
    // non-empty once a search has run.
    PopCondition c{QStringLiteral("1 = 1"), {}};
    // The first two characters of the unit's own area code are handed to area.code as its default.
    areaCondition(c, area.code(m_dm.values().area_code.left(2)));
    villageCondition(c, area.village);
    return c;
}

bool LocalRegister::searchProvince(const RegisterArea &area)
{
    db::Database &pop = m_dm.pop();
    m_provincialWhere = provincialCondition(area);
    // Only a search with neither district nor subdistrict counts as the whole province. copyListed
    // then reads such a search without the index.
    m_provincialWholeProvince = area.district.isEmpty() && area.subdistrict.isEmpty();
    m_provincialCount = pop.scalar(QStringLiteral("SELECT COUNT(*) FROM pop_tran WHERE ") + m_provincialWhere.where,
                                   m_provincialWhere.values)
                            .toLongLong();
    // Beyond kProvincialListLimit rows nothing is listed and the model is cleared. The condition
    // is still kept, so copyListed can copy those rows, while selectListed and copyOne refuse, and
    // copyRefusal asks for a search.
    m_provincialListed = m_provincialCount <= kProvincialListLimit;
    if (!m_provincialListed) {
        m_provincial.clear();
        return false;
    }
    QSqlQuery q = pop.prepareScrollable(
        QStringLiteral("SELECT *, ") + db::fullNameSql()
        + QStringLiteral(" AS full_name, CASE WHEN IFNULL(BIRTH_YEAR, '') = '' THEN 0 ELSE ? - CAST(BIRTH_YEAR AS INTEGER) END "
                         "AS cal_age FROM pop_tran WHERE ")
        + m_provincialWhere.where + QStringLiteral(" ORDER BY ") + personOrderSql(PersonOrder::Name));
    // The first placeholder is the cal_age year, the current Buddhist Era year, so it is bound
    // before the condition's values.
    q.addBindValue(QDate::currentDate().year() + 543);
    for (const QVariant &v : m_provincialWhere.values)
        q.addBindValue(v);
    db::Database::run(q);
    m_provincial.setQuery(std::move(q));
    return true;
}

void LocalRegister::selectListed(bool selected)
{
    // The flag is written only when the last provincial search was listed. Setting it leaves "Y",
    // and clearing it leaves NULL.
    if (!m_provincialListed)
        return;
    db::Database &pop = m_dm.pop();
    db::Transaction transaction(pop);
    // The flag value fills the SET placeholder, so it comes before the WHERE values.
    QVariantList values{selected ? QVariant(QStringLiteral("Y")) : QVariant()};
    values += m_provincialWhere.values;
    pop.exec(QStringLiteral("UPDATE pop_tran SET SELECT_FLAG = ? WHERE ") + m_provincialWhere.where, values);
    transaction.commit();
}

RegisterCopyReport LocalRegister::copyListed(std::optional<int> targetYear, bool via, const RegisterProgress &progress, int batch)
{
    RegisterCopyReport report;
    // The WHERE text is empty only before searchProvince has run, since every condition it builds
    // starts with "1 = 1".
    if (m_provincialWhere.where.isEmpty())
        return report; // nothing searched
    db::Database &pop = m_dm.pop();
    db::Database &main = m_dm.main();
    PopCondition c = m_provincialWhere;
    if (targetYear) {
        // The target women and those whose age cannot be told (counted, not copied).
        QStringList marks;
        QVariantList ages;
        for (int age : targetAges(via)) {
            marks << QStringLiteral("?");
            ages << age;
        }
        // Rows without a usable birth year pass the filter so that they can be counted as
        // withoutBirthYear. For the others, the age in the target year must be a target age. With
        // ages 30 and 35 and year 2568, a birth year of 2538 passes. An empty age list gives IN
        // (NULL), which keeps only the rows without a birth year.
        c.where += QStringLiteral(" AND (NOT %1 OR ? - CAST(BIRTH_YEAR AS INTEGER) IN (%2))")
                       .arg(kHasBirthYear, marks.isEmpty() ? QStringLiteral("NULL") : marks.join(u','));
        // The target year fills the single placeholder before the age list, matching the order of
        // the text above.
        c.values << *targetYear;
        c.values += ages;
    }
    // The whole province is read in stored order: a walk of the area index would
    // visit every row out of order, several times slower.
    const QString from = m_provincialWholeProvince ? QStringLiteral(" FROM pop_tran NOT INDEXED WHERE ")
                                                   : QStringLiteral(" FROM pop_tran WHERE ");
    // The count uses the same FROM and condition, and it is the total passed to progress.
    const qint64 total = pop.scalar(QStringLiteral("SELECT COUNT(*)") + from + c.where, c.values).toLongLong();
    // kHasBirthYear is also selected, as an extra column at index hasYearColumn after the copied
    // ones. This tells the rows without a birth year apart without a second query.
    QSqlQuery source = pop.prepare(QStringLiteral("SELECT ") + kCopiedColumns.join(QStringLiteral(", ")) + u',' + kHasBirthYear + from
                                   + c.where);
    for (const QVariant &v : c.values)
        source.addBindValue(v);
    source.setForwardOnly(true);
    db::Database::run(source);

    // The ID numbers already in the local register are loaded once. Each copy adds its own number,
    // so a repeat later in the source is counted as alreadyThere instead of being inserted twice.
    QSet<QString> local;
    {
        QSqlQuery q = main.exec(QStringLiteral("SELECT ID_NO FROM pop_tran WHERE IFNULL(ID_NO, '') <> ''"));
        while (q.next())
            local.insert(q.value(0).toString());
    }
    // The register's indexes take rows in no order of theirs: a larger page cache
    // for the length of the copy keeps them from being read again and again.
    const QVariant cacheBefore = main.scalar(QStringLiteral("PRAGMA cache_size"));
    // In SQLite a negative cache_size is in kibibytes, so this asks for 64 MiB of page cache.
    main.exec(QStringLiteral("PRAGMA cache_size = -65536"));
    // The guard's destructor puts the earlier size back when the function leaves by any path,
    // including an exception thrown by a run.
    struct RestoreCache {
        db::Database &db;
        QVariant size;
        ~RestoreCache() { db.exec(QStringLiteral("PRAGMA cache_size = %1").arg(size.toLongLong())); }
    } restoreCache{main, cacheBefore};
    QStringList columns = kCopiedColumns;
    columns << QStringLiteral("HOSPITAL_CODE") << QStringLiteral("CREATE_DATE") << QStringLiteral("LAST_UPDATE");
    QSqlQuery insert = main.prepare(db::insertSql(QStringLiteral("pop_tran"), columns));
    const QString unit = m_dm.values().org_code;
    const QString now = db::isoDateTime(QDateTime::currentDateTime());
    // The copied columns are read by position: ID_NO at its place in kCopiedColumns, and the
    // birth-year test just after the last of them.
    const int idColumn = int(kCopiedColumns.indexOf(QStringLiteral("ID_NO")));
    const int hasYearColumn = int(kCopiedColumns.size());

    // A transaction is opened at the first row of each batch. It is committed after batch rows, or
    // when progress asks to stop, so an empty source never opens one.
    std::optional<db::Transaction> transaction;
    qint64 inBatch = 0;
    while (source.next()) {
        if (!transaction)
            transaction.emplace(main);
        ++report.examined;
        // The checks use the trimmed ID number, while the inserted ID_NO is the source value as
        // read.
        const QString idNo = source.value(idColumn).toString().trimmed();
        if (idNo.isEmpty()) {
            ++report.withoutIdNo;
        } else if (targetYear && !source.value(hasYearColumn).toBool()) {
            ++report.withoutBirthYear;
        } else if (local.contains(idNo)) {
            ++report.alreadyThere;
        } else {
            for (int i = 0; i < kCopiedColumns.size(); ++i) {
                const QVariant v = source.value(i);
                // Text values pass through db::textOrNull, and other types are bound as read.
                // HOSPITAL_CODE, CREATE_DATE and LAST_UPDATE then follow at the next three
                // positions.
                insert.bindValue(i, v.typeId() == QMetaType::QString ? db::textOrNull(v.toString()) : v);
            }
            insert.bindValue(int(kCopiedColumns.size()), unit);
            insert.bindValue(int(kCopiedColumns.size()) + 1, now);
            insert.bindValue(int(kCopiedColumns.size()) + 2, now);
            db::Database::run(insert);
            local.insert(idNo);
            ++report.copied;
        }
        // Without a callback the copy runs to the end. When the callback returns false, the batch
        // so far is committed, the report is marked as stopped, and the loop ends.
        const bool goOn = !progress || progress(report.examined, total);
        if (++inBatch >= batch || !goOn) {
            transaction->commit();
            transaction.reset();
            inBatch = 0;
        }
        if (!goOn) {
            report.stopped = true;
            break;
        }
    }
    // This commits the last, partial batch.
    if (transaction)
        transaction->commit();
    return report;
}

RegisterCopyReport LocalRegister::copyOne(int provincialRow)
{
    RegisterCopyReport report;
    // Only a row of the listed provincial result can be copied. An invalid row gives a report of
    // zeros.
    if (!m_provincialListed || provincialRow < 0 || provincialRow >= m_provincial.rowCount())
        return report;
    report.examined = 1;
    const QSqlRecord r = m_provincial.record(provincialRow);
    const QString idNo = r.value(QStringLiteral("ID_NO")).toString().trimmed();
    if (idNo.isEmpty()) {
        report.withoutIdNo = 1;
        return report;
    }
    db::Database &main = m_dm.main();
    // The existence check and the insert share one transaction. Returning with alreadyThere leaves
    // it without a commit.
    db::Transaction transaction(main);
    // Unlike copyListed, this compares the trimmed number with the stored ID_NO exactly, and it
    // checks no target year or birth year.
    if (main.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM pop_tran WHERE ID_NO = ?)"), {idNo}).toBool()) {
        report.alreadyThere = 1;
        return report;
    }
    QStringList columns = kCopiedColumns;
    QVariantList values;
    for (const QString &c : kCopiedColumns) {
        const QVariant v = r.value(c);
        values << (v.typeId() == QMetaType::QString ? db::textOrNull(v.toString()) : v);
    }
    const QString now = db::isoDateTime(QDateTime::currentDateTime());
    columns << QStringLiteral("HOSPITAL_CODE") << QStringLiteral("CREATE_DATE") << QStringLiteral("LAST_UPDATE");
    values << m_dm.values().org_code << now << now;
    main.exec(db::insertSql(QStringLiteral("pop_tran"), columns), values);
    transaction.commit();
    report.copied = 1;
    return report;
}

QString LocalRegister::copyMessage(const RegisterCopyReport &r)
{
    // The message counts the copied rows out of the examined ones. It adds the rows without a
    // birth year only when there are some, and notes an early stop.
    QString text = QStringLiteral("Copy ฐานข้อมูลประชากรจากฐานจังหวัด จำนวน %1 จากจำนวน %2 ราย เรียบร้อยแล้ว").arg(r.copied).arg(r.examined);
    if (r.withoutBirthYear > 0)
        text += QStringLiteral("\nไม่ได้ Copy ผู้ที่ไม่มีปีเกิด จำนวน %1 ราย").arg(r.withoutBirthYear);
    if (r.stopped)
        text += QStringLiteral("\nหยุดการ Copy ก่อนครบทุกราย");
    return text;
}

std::optional<QString> LocalRegister::copyRefusal() const
{
    // Copying needs a provincial search that was listed and found at least one row.
    if (m_provincialListed && m_provincialCount > 0)
        return std::nullopt;
    return QStringLiteral("โปรดค้นหาข้อมูลประชากรจากฐานจังหวัด ที่ต้องการ Copy ไปยังฐานประชากรในพื้นที่");
}

QString LocalRegister::copyLabel(std::optional<bool> targetVia, std::optional<int> year, const QString &district,
                                 const QString &subdistrict, const QString &village)
{
    QString label = QStringLiteral("Copy ทั้งหมดที่แสดง ");
    // The narrower label needs both the type and the year. Otherwise the "all shown" label is
    // used. The area parts are appended even when they are empty.
    if (targetVia && year)
        label = (*targetVia ? QStringLiteral("Copy เฉพาะกลุ่มเป้าหมาย VIA ปี ") : QStringLiteral("Copy เฉพาะกลุ่มเป้าหมาย Pap ปี "))
                + QString::number(*year) + u' ';
    return label + QStringLiteral("อำเภอ") + district + QStringLiteral(" ตำบล") + subdistrict + QStringLiteral(" หมู่ ") + village;
}

// ---------------------------------------------------------------- the local pane

std::optional<RegisterOrder> LocalRegister::orderOfColumn(int column)
{
    // Only the name, age and address columns sort. Any other column gives no order, and the caller
    // keeps the current one.
    switch (column) {
    case LocalListModel::Name:
        return RegisterOrder::Name;
    case LocalListModel::Age:
        return RegisterOrder::Age;
    case LocalListModel::Address:
        return RegisterOrder::Address;
    default:
        return std::nullopt;
    }
}

QString LocalRegister::areaName(const QString &district, const QString &subdistrict)
{
    // A subdistrict wins over a district. With neither, the name is empty.
    if (!subdistrict.isEmpty())
        return QStringLiteral("ตำบล") + subdistrict;
    if (!district.isEmpty())
        return QStringLiteral("อำเภอ") + district;
    return {};
}

PopCondition LocalRegister::localCondition(const LocalSearch &s) const
{
    PopCondition c{QStringLiteral("1 = 1"), {}};
    // The local search passes an empty default to area.code, unlike the provincial one.
    areaCondition(c, s.area.code({}));
    villageCondition(c, s.area.village);
    if (s.group != RegisterGroup::All) {
        // The target group keeps only women with an all-digit birth year whose age in the target
        // year is a starting age of the group's type in pap_age.
        c.where += QStringLiteral(" AND ") + kHasBirthYear
                   + QStringLiteral(" AND ? - CAST(BIRTH_YEAR AS INTEGER) IN (SELECT FROM_AGE FROM pap_age WHERE TR_TYPE = ?)");
        // The target year and type are appended in the order of their two placeholders.
        c.values << s.targetYear << (s.group == RegisterGroup::Via ? QStringLiteral("VIA") : QStringLiteral("PAP"));
    }
    // A Pap counts when her ID number appears in pap_tran or in pap2_tran, the smears taken
    // elsewhere. NoPapVia adds both the Pap and the VIA conditions.
    const QString noPap = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM pap_tran x WHERE x.ID_NO = pop_tran.ID_NO)"
                                         " AND NOT EXISTS (SELECT 1 FROM pap2_tran x WHERE x.ID_NO = pop_tran.ID_NO)");
    const QString noVia = QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM via_tran x WHERE x.ID_NO = pop_tran.ID_NO)");
    if (s.screening == ScreeningFilter::NoPap || s.screening == ScreeningFilter::NoPapVia)
        c.where += noPap;
    if (s.screening == ScreeningFilter::NoVia || s.screening == ScreeningFilter::NoPapVia)
        c.where += noVia;
    return c;
}

void LocalRegister::searchLocal(const LocalSearch &s, RegisterOrder order)
{
    // The search is saved so that deleteListed and printedList can rebuild the same condition.
    m_lastSearch = s;
    db::Database &main = m_dm.main();
    const PopCondition c = localCondition(s);
    // The age shown is in the target year, in the current year for everyone.
    const int ageYear = s.group == RegisterGroup::All ? QDate::currentDate().year() + 543 : s.targetYear;
    const QString unit = m_dm.values().org_code;
    QVariantList countValues{unit, unit};
    countValues += c.values;
    // The first three placeholders all take the unit, for the "added" total, and the condition's
    // values follow. TOTAL returns a float, even 0.0 for no rows, hence the casts below. An empty
    // unit counts no one as added. Moved counts only women who are not dead.
    QSqlQuery counts = main.exec(QStringLiteral("SELECT COUNT(*), TOTAL(DEAD_FLAG = 'Y'), "
                                                "TOTAL(? <> '' AND substr(POP_NO, 1, length(?)) = ?), "
                                                "TOTAL(IFNULL(DEAD_FLAG, '') <> 'Y' AND EXIT_FLAG = 'Y') FROM pop_tran WHERE ")
                                     + c.where,
                                 QVariantList{unit} + countValues);
    m_counts = {};
    if (counts.next())
        m_counts = {counts.value(0).toLongLong(), qint64(counts.value(1).toDouble()), qint64(counts.value(2).toDouble()),
                    qint64(counts.value(3).toDouble())};
    // Entry 0 is never used, because the name order comes from personOrderSql. The age order
    // ascends by birth year, so the oldest come first.
    const char *orders[] = {"", "CAST(BIRTH_YEAR AS INTEGER)", "AREA_CODE, MOO_NO"};
    const QString orderSql = order == RegisterOrder::Name ? personOrderSql(PersonOrder::Name) : QString::fromLatin1(orders[int(order)]);
    QSqlQuery q = main.prepareScrollable(
        QStringLiteral("SELECT rowid AS ROW_ID, *, CASE WHEN IFNULL(BIRTH_YEAR, '') = '' THEN 0 ELSE ? - CAST(BIRTH_YEAR AS INTEGER) END "
                       "AS cal_age FROM pop_tran WHERE ")
        + c.where + QStringLiteral(" ORDER BY ") + orderSql);
    // The age year fills the cal_age placeholder before the condition's values.
    q.addBindValue(ageYear);
    for (const QVariant &v : c.values)
        q.addBindValue(v);
    db::Database::run(q);
    m_local.setQueryAndForget(std::move(q));
}

QStringList LocalRegister::footers() const
{
    // The footers read the counts of the last searchLocal. The moved part appears only when it is
    // above zero.
    const RegisterCounts &n = m_counts;
    QString address;
    if (n.moved > 0)
        address = QStringLiteral("ย้ายที่อยู่ :%1 ").arg(n.moved);
    address += QStringLiteral("คงเหลือ %1").arg(n.remaining());
    return {QStringLiteral("%1 ราย").arg(n.listed), QStringLiteral("เสียชีวิต :%1 เพิ่มเอง :%2").arg(n.dead).arg(n.added), address};
}

// ---------------------------------------------------------------- deletes

std::optional<QString> LocalRegister::deleteRefusal(const QString &idNo, const QString &firstName, const QString &lastName) const
{
    // With no ID number no screening can be linked to her, so the delete is allowed.
    if (idNo.trimmed().isEmpty())
        return std::nullopt; // no record can be hers
    db::Database &main = m_dm.main();
    // Her earliest smear date is the one quoted, and a smear is checked before any treatment or
    // follow-up activity.
    QSqlQuery pap = main.exec(QStringLiteral("SELECT OBTAIN_DATE FROM pap_tran WHERE ID_NO = ? ORDER BY OBTAIN_DATE LIMIT 1"), {idNo});
    if (pap.next())
        return QStringLiteral("ไม่สามารถลบได้  เนื่องจากผู้รับบริการชื่อ ") + firstName + u' ' + lastName
               + QStringLiteral(" มีการตรวจ pap smear เมื่อวันที่ ") + longThaiDate(pap.value(0));
    QSqlQuery activity = main.exec(QStringLiteral("SELECT TR_DATE FROM pap_activity WHERE ID_NO = ? ORDER BY TR_DATE LIMIT 1"), {idNo});
    if (activity.next())
        return QStringLiteral("ไม่สามารถลบได้  เนื่องจากผู้รับบริการมีการรักษา/ส่งต่อ-ติดตามผล เมื่อวันที่ ") + longThaiDate(activity.value(0));
    return std::nullopt;
}

std::optional<QString> LocalRegister::deleteRefusal(int row) const
{
    if (row < 0 || row >= m_local.rowCount())
        return std::nullopt;
    // The stored ID and name cells are read, not the computed display texts.
    return deleteRefusal(m_local.stored(row, QStringLiteral("ID_NO")), m_local.stored(row, QStringLiteral("FIRST_NAME")),
                         m_local.stored(row, QStringLiteral("LAST_NAME")));
}

QString LocalRegister::deleteQuestion(int row) const
{
    return QStringLiteral("ต้องการลบ ") + m_local.text(row, LocalListModel::Name) + QStringLiteral(" ?");
}

QString LocalRegister::deleteAllQuestion() const
{
    return QStringLiteral("ต้องการลบประชากรที่แสดงทั้งหมด %1 ราย ? (ผู้ที่มีการตรวจ Pap smear หรือการรักษา/ส่งต่อ-ติดตามผล จะไม่ถูกลบ)")
        .arg(m_counts.listed);
}

std::optional<QString> LocalRegister::deleteWoman(int row)
{
    if (row < 0 || row >= m_local.rowCount())
        return std::nullopt;
    // A refusal is returned as the message and nothing is deleted. An out-of-range row does
    // nothing and returns no message.
    if (const auto refusal = deleteRefusal(row))
        return refusal;
    const QSqlRecord r = m_local.row(row);
    db::Database &main = m_dm.main();
    db::Transaction transaction(main);
    // The row is deleted by the rowid that searchLocal selects as ROW_ID, so a woman without an ID
    // number can be removed too.
    main.exec(QStringLiteral("DELETE FROM pop_tran WHERE rowid = ?"), {r.value(QStringLiteral("ROW_ID"))});
    transaction.commit();
    return std::nullopt;
}

LocalRegister::DeleteAllReport LocalRegister::deleteListed(const RegisterProgress &progress)
{
    DeleteAllReport report;
    db::Database &main = m_dm.main();
    // The rows are chosen again from the condition of the last local search, not from the rows
    // loaded in the model.
    const PopCondition c = localCondition(m_lastSearch);
    const qint64 total = m_counts.listed;
    QSqlQuery q = main.exec(QStringLiteral("SELECT rowid, ID_NO, FIRST_NAME, LAST_NAME FROM pop_tran WHERE ") + c.where, c.values);
    QVariantList deletable;
    qint64 done = 0;
    // Every row is checked before anything is deleted, and progress counts this checking pass
    // only, against the listed count.
    while (q.next()) {
        if (const auto refusal = deleteRefusal(q.value(1).toString(), q.value(2).toString(), q.value(3).toString()))
            report.refusals << *refusal;
        else
            deletable << q.value(0);
        if (progress)
            progress(++done, total);
    }
    // All the permitted deletes run in one transaction after the checks. The refusals come back
    // with the count so that they can be shown.
    db::Transaction transaction(main);
    QSqlQuery remove = main.prepare(QStringLiteral("DELETE FROM pop_tran WHERE rowid = ?"));
    for (const QVariant &rowId : deletable) {
        remove.bindValue(0, rowId);
        db::Database::run(remove);
    }
    transaction.commit();
    report.deleted = deletable.size();
    return report;
}

// ---------------------------------------------------------------- histories

QString LocalRegister::papHistory(db::Database &main, const QString &idNo)
{
    QStringList lines;
    // The left join keeps a smear that has no pap_lab row. Its line then gets no result suffix.
    QSqlQuery pap = main.exec(QStringLiteral("SELECT t.HOSPITAL_NAME, t.OBTAIN_DATE, l.ADEQUACY, l.POS_NEG, l.RESULT_TEXT "
                                             "FROM pap_tran t LEFT JOIN pap_lab l ON l.TR_NO = t.TR_NO "
                                             "WHERE t.ID_NO = ? ORDER BY t.OBTAIN_DATE DESC"),
                              {idNo});
    while (pap.next()) {
        QString line = QStringLiteral("ตรวจ Pap ที่") + pap.value(0).toString() + QStringLiteral(" เมื่อ ") + db::thaiStoredDate(pap.value(1));
        const QString adequacy = pap.value(2).toString();
        const QString posNeg = pap.value(3).toString();
        const QString result = pap.value(4).toString();
        // The adequacy code is tested first. A positive result shows its text when there is one. A
        // row that matches none of the cases gets no suffix.
        if (adequacy == QLatin1String("030"))
            line += QStringLiteral(" (UnSat.)");
        else if (posNeg == QLatin1String("2"))
            line += result.isEmpty() ? QStringLiteral(" (Pos.)") : QStringLiteral(" (") + result + u')';
        else if (adequacy == QLatin1String("010") && posNeg == QLatin1String("1"))
            line += QStringLiteral(" (Neg.)");
        lines << line;
    }
    // The smears taken elsewhere follow the local ones. Each group is listed newest first.
    QSqlQuery other = main.exec(QStringLiteral("SELECT HOSPITAL_NAME, OBTAIN_DATE, RESULT_FLAG, RESULT_TEXT FROM pap2_tran "
                                               "WHERE ID_NO = ? ORDER BY OBTAIN_DATE DESC"),
                                {idNo});
    while (other.next()) {
        QString line = QStringLiteral("ตรวจ Pap ที่") + other.value(0).toString() + QStringLiteral(" เมื่อ ") + db::thaiStoredDate(other.value(1));
        const QString flag = other.value(2).toString();
        const QString text = other.value(3).toString();
        // The reported flag picks the suffix. For "A", the text is added after a colon only when
        // it is given.
        if (flag == QLatin1String("U"))
            line += QStringLiteral(" (ไม่ทราบผล)");
        else if (flag == QLatin1String("N"))
            line += QStringLiteral(" (ผลปกติ)");
        else if (flag == QLatin1String("A"))
            line += QStringLiteral(" (ผลผิดปกติ") + (text.isEmpty() ? QString() : QStringLiteral(" : ") + text) + u')';
        lines << line;
    }
    // With no screening at all the history is an empty text.
    return lines.join(u'\n');
}

QString LocalRegister::viaHistory(db::Database &main, const QString &idNo)
{
    QStringList lines;
    QSqlQuery via = main.exec(QStringLiteral("SELECT HOSPITAL_NAME, TR_DATE, VIA_RESULT, CRYO_DATE FROM via_tran "
                                                    "WHERE ID_NO = ? ORDER BY TR_DATE DESC"),
                                     {idNo});
    while (via.next()) {
        QString line = QStringLiteral("ตรวจ VIA ที่") + via.value(0).toString() + QStringLiteral(" เมื่อ ") + db::thaiStoredDate(via.value(1));
        const QString result = via.value(2).toString();
        // A positive result tells from CRYO_DATE whether cryotherapy was done. Other codes get no
        // suffix.
        if (result == QLatin1String("1"))
            line += QStringLiteral(" (ผลลบ)");
        else if (result == QLatin1String("2"))
            line += via.value(3).toString().isEmpty() ? QStringLiteral(" (ผลบวก : ยังไม่จี้เย็น)") : QStringLiteral(" (ผลบวก : จี้เย็น)");
        else if (result == QLatin1String("3"))
            line += QStringLiteral(" (ไม่ทำ VIA)");
        lines << line;
    }
    return lines.join(u'\n');
}

// ---------------------------------------------------------------- the printed list

std::pair<reports::Layout, reports::ReportData> LocalRegister::printedList(bool withHistory, const QString &areaName,
                                                                          const QDateTime &printed)
{
    using namespace reports;
    // The printout reads the last LocalSearch, its counts and the rows of m_local, so searchLocal
    // must have run first.
    const LocalSearch &s = m_lastSearch;
    QString title = withHistory ? QStringLiteral("รายงานรายชื่อประชากรในพื้นที่และข้อมูลการตรวจ Pap,VIA")
                                : QStringLiteral("รายงานรายชื่อประชากรในพื้นที่");
    if (s.group == RegisterGroup::Pap)
        title += QStringLiteral(":กลุ่มเป้าหมาย Papsmear ในปี %1").arg(s.targetYear);
    else if (s.group == RegisterGroup::Via)
        title += QStringLiteral(":กลุ่มเป้าหมาย VIA ในปี %1").arg(s.targetYear);
    QString subtitle = areaName;
    if (!s.area.village.trimmed().isEmpty())
        subtitle += QStringLiteral(" หมู่ ") + s.area.village.trimmed();
    // Only the Pap group gets the target-group note in the subtitle.
    if (s.group == RegisterGroup::Pap)
        subtitle += QStringLiteral(" เฉพาะกลุ่มเป้าหมาย");
    const RegisterCounts &n = m_counts;
    QString countLine = QStringLiteral("%1 ราย").arg(n.listed);
    if (n.dead > 0)
        countLine += QStringLiteral(" เสียชีวิต :%1").arg(n.dead);
    if (n.added > 0)
        countLine += QStringLiteral(" เพิ่มเอง :%1").arg(n.added);
    if (n.moved > 0)
        countLine += QStringLiteral(" ย้ายที่อยู่ :%1 ").arg(n.moved);
    // The remaining count always ends the line, even when every other count is zero.
    countLine += QStringLiteral("  คงเหลือ %1").arg(n.remaining());

    Layout l;
    l.title = title;
    l.page.landscape = true;
    const TextStyle head{8, true, Qt::AlignLeft | Qt::AlignVCenter};
    const TextStyle cell{7.5, false, Qt::AlignLeft | Qt::AlignTop};
    Band header{Band::Kind::PageHeader, 36, {}};
    header.items = {field({0, 0, 230, 7}, QStringLiteral("title"), Format::Plain, {12, true, Qt::AlignLeft | Qt::AlignVCenter}),
                    field({0, 8, 230, 5}, QStringLiteral("subtitle")),
                    field({0, 14, 230, 5}, QStringLiteral("counts")),
                    field({0, 20, 150, 5}, QStringLiteral("printed"), Format::ThaiDateTime),
                    field({150, 20, 127, 5}, QStringLiteral("unit"), Format::Plain, {10, false, Qt::AlignRight | Qt::AlignVCenter}),
                    pageNumber({240, 0, 37, 5}, QStringLiteral("หน้า : ")),
                    line({0, 35}, {277, 35})};
    // Item 3 is the "printed" field, and it gets its label as a prefix.
    header.items[3].prefix = QStringLiteral("วันที่พิมพ์รายงาน : ");
    // Each entry holds the caption, the row key, the x position, the width, and whether the cell
    // wraps.
    std::vector<std::tuple<const char *, const char *, double, double, bool>> columns;
    if (withHistory)
        columns = {{"ชื่อ-นามสกุล", "full_name", 0, 45, false},  {"เลขบัตรประชาชน", "ID_NO", 46, 25, false},
                   {"อายุ", "cal_age", 72, 8, false},             {"การตรวจ Papsmear", "pap", 81, 70, true},
                   {"การตรวจ VIA", "via", 152, 50, true},          {"ที่อยู่", "full_law_addr", 203, 50, true},
                   {"หมายเหตุ", "info_desc", 254, 23, true}};
    else
        columns = {{"ชื่อ-นามสกุล", "full_name", 0, 60, false}, {"เลขบัตรประชาชน", "ID_NO", 61, 30, false},
                   {"อายุ", "cal_age", 92, 10, false},          {"ที่อยู่", "full_law_addr", 103, 110, true},
                   {"หมายเหตุ", "info_desc", 214, 63, true}};
    Band detail{Band::Kind::Detail, 5, {}};
    // Each column adds its caption to the header band at y 29 and a cell to the detail band.
    // Wrapping columns use memo items.
    for (const auto &[caption, column, x, width, wraps] : columns) {
        header.items.push_back(text({x, 29, width, 6}, QString::fromUtf8(caption), head));
        detail.items.push_back(wraps ? memo({x, 0.5, width, 4}, QString::fromLatin1(column), cell)
                                     : field({x, 0.5, width, 4}, QString::fromLatin1(column), Format::Plain, cell));
    }
    Band summary{Band::Kind::Summary, 8, {line({0, 1}, {277, 1}), text({0, 2, 15, 5}, QStringLiteral("รวม")), count({15, 2, 20, 5}),
                                          text({36, 2, 10, 5}, QStringLiteral("ราย"))}};
    l.bands = {header, detail, summary};

    ReportData data;
    data.values = {{QStringLiteral("title"), title},
                   {QStringLiteral("subtitle"), subtitle},
                   {QStringLiteral("counts"), countLine},
                   {QStringLiteral("printed"), printed},
                   {QStringLiteral("unit"), m_dm.values().org_title + u' ' + m_dm.values().org_name}};
    // Every row is fetched first, because rowCount counts only the rows fetched so far.
    while (m_local.canFetchMore())
        m_local.fetchMore();
    for (int r = 0; r < m_local.rowCount(); ++r) {
        // The keys match the detail columns above. pap and via are filled only when the history
        // columns are printed.
        Row row{{QStringLiteral("full_name"), m_local.text(r, LocalListModel::Name)},
                {QStringLiteral("ID_NO"), m_local.text(r, LocalListModel::IdNo)},
                {QStringLiteral("cal_age"), m_local.text(r, LocalListModel::Age)},
                {QStringLiteral("full_law_addr"), m_local.text(r, LocalListModel::Address)},
                {QStringLiteral("info_desc"), m_local.text(r, LocalListModel::Info)}};
        if (withHistory) {
            row.insert(QStringLiteral("pap"), m_local.text(r, LocalListModel::Pap));
            row.insert(QStringLiteral("via"), m_local.text(r, LocalListModel::Via));
        }
        data.rows.push_back(std::move(row));
    }
    return {l, data};
}

} // namespace tavek
