/*
 * Makes record numbers from a unit code, a counter kept in pap_init and a nine-character stamp of
 * machine, program folder and time. Each generator advances its counter until its number is found
 * in none of the tables listed for that counter, and writes the counter back only when saving.
 * NumberRun does the same for many numbers, reading the counter once, preparing the probes once
 * and writing the counter at finish().
 */
#include "core/db/recordnumbers.h"

#include <algorithm>
#include <optional>

#include "core/db/database.h"

#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>

namespace tavek::db {

namespace {

const QString kBase62 = QStringLiteral("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");

// The counter after `counter`: 1 when empty, else value + 1 kept to `digits` digits.
QString nextCounter(const QString &counter, int digits, const char *column)
{
    // Example with 8 digits: an empty counter gives "00000001", "00000041" gives "00000042";
    // "99999999" gives 100000000, which PadLeft cuts to "00000000".
    if (counter.isEmpty())
        return PadLeft(QStringLiteral("1"), digits, u'0');
    bool ok = false;
    const qulonglong value = counter.toULongLong(&ok);
    // A counter that is not a whole number stops generation with DbError instead of restarting it.
    if (!ok)
        throw DbError(QStringLiteral("ตัวนับ %1 ในค่าตั้งระบบไม่ใช่ตัวเลข: %2").arg(QLatin1StringView(column), counter));
    return PadLeft(QString::number(value + 1), digits, u'0');
}

QString probeSql(const RecordNumbers::Probe &p)
{
    // Table and column are the fixed names of counterUses(); only the candidate is bound.
    return QStringLiteral("SELECT count(*) FROM %1 WHERE %2 = ?").arg(QLatin1StringView(p.table), QLatin1StringView(p.column));
}

} // namespace

StampInputs StampInputs::system()
{
    QString folder = QDir::toNativeSeparators(QCoreApplication::applicationDirPath());
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    // The local time to the second (all a stamp shows), worked out once a
    // second: a bulk writer stamps thousands of numbers a second, and every
    // conversion to local time reads the time zone again.
    const auto clock = [] {
        thread_local qint64 second = -1;
        thread_local QDateTime local;
        const qint64 now = QDateTime::currentMSecsSinceEpoch() / 1000;
        if (now != second) {
            second = now;
            local = QDateTime::fromSecsSinceEpoch(now);
        }
        return local;
    };
    return {clock, machineValue(), folder};
}

QString PadLeft(const QString &text, int width, QChar fill)
{
    // Example: width 8 and "42" give "00000042"; a longer text loses its leading characters, so
    // "123456789" gives "23456789".
    const QString padded = QString(width, fill) + text;
    return padded.right(width);
}

QString EncodeLongInt(quint32 value)
{
    QString out;
    // Only value modulo 62^3 (238328) survives; example: 100 gives "C10" (38 is 'C', then 1, then
    // 0).
    for (int i = 0; i < 3; ++i) {
        out += kBase62.at(value % 62);
        value /= 62;
    }
    return out;
}

quint32 machineValue()
{
    const QByteArray id = QSysInfo::machineUniqueId();
    // An empty identity gives 0, the value StampInputs gives an unknown machine.
    if (id.isEmpty())
        return 0;
    quint32 hash = 2166136261u;
    for (char c : id) {
        hash ^= quint8(c);
        hash *= 16777619u;
    }
    return hash;
}

RecordNumbers::RecordNumbers(Database &db, QString orgCode, StampInputs stamp)
    : m_db(db), m_orgCode(std::move(orgCode)), m_stamp(std::move(stamp))
{
}

QString RecordNumbers::GetTrNo() const
{
    const QDateTime now = m_stamp.clock();
    // MMddHHmmss read as a number (worked out for every number of a bulk run).
    quint32 time = 12345678;
    // An invalid clock value keeps the fixed default instead of reading fields of an invalid date.
    if (now.isValid()) {
        const QDate d = now.date();
        const QTime t = now.time();
        time = quint32(d.month()) * 100000000u + quint32(d.day()) * 1000000u + quint32(t.hour()) * 10000u
               + quint32(t.minute()) * 100u + quint32(t.second());
    }
    // Ten times the sum of the folder's UTF-16 code units: the same folder always gives the same
    // three characters.
    quint32 folderSum = 0;
    for (QChar c : m_stamp.programFolder)
        folderSum += quint32(c.unicode()) * 10;
    // Three characters each of machine, folder and time make the nine-character stamp, in that
    // order.
    return EncodeLongInt(m_stamp.machine) + EncodeLongInt(folderSum) + EncodeLongInt(time);
}

QString RecordNumbers::numberOf(const QString &counter) const
{
    return m_orgCode + u'-' + counter + u'-' + GetTrNo();
}

QString RecordNumbers::readCounter(const char *counterColumn)
{
    return m_db.scalar(QStringLiteral("SELECT %1 FROM pap_init LIMIT 1").arg(QLatin1StringView(counterColumn)))
        .toString();
}

void RecordNumbers::writeCounter(const char *counterColumn, const QString &value)
{
    m_db.exec(QStringLiteral("UPDATE pap_init SET %1 = ?").arg(QLatin1StringView(counterColumn)), {value});
}

const std::vector<RecordNumbers::CounterUse> &RecordNumbers::counterUses()
{
    static const std::vector<CounterUse> uses = {
        {"ACTIVITY_NO", {{"pap_lab_sub", "TRAN_NO"}, {"pap_tr", "TRAN_NO"}, {"refer_tran", "TR_NO"}, {"pap_activity", "TR_NO"}}},
        // Smears taken elsewhere are stored under numbers of the Pap counter too.
        {"PAP_NO", {{"pap_tran", "TR_NO"}, {"pap2_tran", "TR_NO"}}},
        {"PAP2_NO", {{"pap2_tran", "TR_NO"}}, false},
        {"COLPO_NO", {{"cpl_mas", "TR_NO"}}},
        {"POP_NO", {{"pop_tran", "POP_NO"}}},
        {"CYTO_NO", {{"pap_lab", "TRAN_NO"}}},
        {"EXPORT_NO", {{"export_tran", "EXPORT_NO"}}},
    };
    return uses;
}

const RecordNumbers::CounterUse &RecordNumbers::counterUse(const char *counterColumn)
{
    const auto use = std::find_if(counterUses().begin(), counterUses().end(),
                                  [&](const CounterUse &u) { return qstrcmp(u.counter, counterColumn) == 0; });
    // counterColumn must be one of the counters listed in counterUses().
    Q_ASSERT(use != counterUses().end());
    return *use;
}

QString RecordNumbers::generate(const char *counterColumn, bool save)
{
    const std::vector<Probe> &probes = counterUse(counterColumn).probes;
    // Read, advance past every number in use, and write back: one transaction.
    // A provisional number only reads: nothing to commit, no disk sync.
    std::optional<Transaction> tx;
    // Without save no transaction is opened and the counter is never written, so a later call
    // starts from the same counter value.
    if (save)
        tx.emplace(m_db);
    QString counter = readCounter(counterColumn);
    QString candidate;
    // Loops until a candidate is absent from every probe; each number found in use advances the
    // counter by one more.
    for (bool taken = true; taken;) {
        counter = nextCounter(counter, 8, counterColumn);
        candidate = numberOf(counter);
        taken = false;
        for (const Probe &p : probes) {
            if (m_db.scalar(probeSql(p), {candidate}).toInt() > 0) {
                taken = true;
                break;
            }
        }
    }
    // Writes the counter of the number returned, so the next generator call starts past it.
    if (save) {
        writeCounter(counterColumn, counter);
        tx->commit();
    }
    return candidate;
}

QString RecordNumbers::gen_trno(bool save)
{
    return generate("ACTIVITY_NO", save);
}

QString RecordNumbers::gen_PAPno(bool save) { return generate("PAP_NO", save); }
QString RecordNumbers::gen_PAP2no(bool save) { return generate("PAP2_NO", save); }
QString RecordNumbers::gen_colpono(bool save) { return generate("COLPO_NO", save); }
QString RecordNumbers::gen_PoPno(bool save) { return generate("POP_NO", save); }
QString RecordNumbers::gen_CYTOno() { return generate("CYTO_NO", true); }
QString RecordNumbers::gen_exportno() { return generate("EXPORT_NO", true); }

QString RecordNumbers::gen_SET_CODE()
{
    Transaction tx(m_db);
    // A four-digit counter, written in its own transaction; no tables are probed for it.
    const QString counter = nextCounter(readCounter("SET_CODE"), 4, "SET_CODE");
    writeCounter("SET_CODE", counter);
    tx.commit();
    return m_orgCode + u'-' + counter + u'-' + GetTrNo();
}

NumberRun::NumberRun(RecordNumbers numbers, const char *counterColumn)
    : m_numbers(std::move(numbers)), m_use(RecordNumbers::counterUse(counterColumn))
{
    // One prepared statement per probe, kept for every next() of the run.
    for (const RecordNumbers::Probe &p : m_use.probes)
        m_probes.emplace_back(m_numbers.m_db, probeSql(p));
    // Read once; the run's numbers advance from this value, not from later reads of pap_init.
    m_counter = m_numbers.readCounter(counterColumn);
}

QString NumberRun::next()
{
    QString counter = m_counter;
    QString candidate;
    for (bool taken = true; taken;) {
        counter = nextCounter(counter, 8, m_use.counter);
        candidate = m_numbers.numberOf(counter);
        taken = false;
        for (NativeStatement &probe : m_probes) {
            probe.bind(0, candidate);
            // A probe that gives no row counts as free; reset readies the statement for the next
            // binding.
            taken = probe.next() && probe.value(0).toInt() > 0;
            probe.reset();
            if (taken)
                break;
        }
    }
    // The counter is kept aside, not stored in m_counter, so next() without taken() starts from
    // the same value and returns the same number while the tables are unchanged.
    m_pending = counter;
    return candidate;
}

void NumberRun::taken()
{
    Q_ASSERT(!m_pending.isEmpty());
    // Must follow a next(): taking moves the run's counter and marks it for finish().
    m_counter = m_pending;
    m_pending.clear();
    m_moved = true;
}

QString NumberRun::take()
{
    QString number = next();
    taken();
    return number;
}

void NumberRun::finish()
{
    // Only a run that took a number writes pap_init; the flag is cleared so a second finish()
    // writes nothing.
    if (m_moved)
        m_numbers.writeCounter(m_use.counter, m_counter);
    m_moved = false;
}

} // namespace tavek::db
