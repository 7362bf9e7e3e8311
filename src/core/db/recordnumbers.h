#pragma once
// Record numbers unique across installations without a central service:
// unit code + "-" + eight-digit counter + "-" + nine-character stamp. Counters live
// in the settings row; every generator probes the tables that will hold its numbers.

#include "core/db/nativestatement.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <vector>

namespace tavek::db {

class Database;

// What the stamp is made of; tests inject fixed values.
struct StampInputs {
    std::function<QDateTime()> clock;
    quint32 machine = 0;  // a stable 32-bit value of this machine, 0 when unknown
    QString programFolder; // with its trailing separator

    static StampInputs system();
};

// Prefixes `width` copies of `fill` and keeps the last `width` characters.
QString PadLeft(const QString &text, int width, QChar fill);
// Three base-62 digits of v, least significant first.
QString EncodeLongInt(quint32 value);
// 32-bit FNV-1a of the machine's identity, 0 when it cannot be read.
quint32 machineValue();

class RecordNumbers {
public:
    RecordNumbers(Database &db, QString orgCode, StampInputs stamp);

    QString GetTrNo() const;

    // save false: a provisional number, the counter only read.
    QString gen_trno(bool save = true);
    QString gen_PAPno(bool save);
    QString gen_PAP2no(bool save);
    QString gen_colpono(bool save);
    QString gen_PoPno(bool save = true);
    QString gen_CYTOno();
    QString gen_exportno();
    QString gen_SET_CODE();

    // Where each counter's numbers are used: its pap_init column and the
    // columns a new number must not be found in.
    struct Probe {
        const char *table;
        const char *column;
    };
    struct CounterUse {
        const char *counter;
        std::vector<Probe> probes;
        // False for a counter that only shows provisional numbers: it is never
        // written, so it trails the numbers in use by design.
        bool advanced = true;
    };
    static const std::vector<CounterUse> &counterUses();

private:
    friend class NumberRun;
    static const CounterUse &counterUse(const char *counterColumn);
    QString generate(const char *counterColumn, bool save);
    QString numberOf(const QString &counter) const;
    QString readCounter(const char *counterColumn);
    void writeCounter(const char *counterColumn, const QString &value);

    Database &m_db;
    QString m_orgCode;
    StampInputs m_stamp;
};

// Many numbers of one kind inside the caller's transaction (an import, an
// export): the counter is read once, every candidate is still probed (prepared
// once), and finish() writes the counter where as many calls of the generator
// would have left it. Numbers and counter texts are those of the generator.
class NumberRun {
public:
    // counterColumn: one of RecordNumbers::counterUses().
    NumberRun(RecordNumbers numbers, const char *counterColumn);

    // The next free number. It is handed out only by taken(): until then the
    // same number comes again, as the generator's would when its row was not
    // written (a refused row does not use up a counter value).
    QString next();
    // The number of the last next() is in use; the counter moves past it.
    void taken();
    // next() and taken() at once.
    QString take();
    // Writes the counter when a number was taken.
    void finish();

private:
    RecordNumbers m_numbers;
    const RecordNumbers::CounterUse &m_use;
    std::vector<NativeStatement> m_probes;
    QString m_counter; // the last counter value taken
    QString m_pending; // the counter of the last next()
    bool m_moved = false;
};

} // namespace tavek::db
