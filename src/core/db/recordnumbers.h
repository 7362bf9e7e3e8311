#pragma once
// Record numbers unique across installations without a central service:
// unit code + "-" + eight-digit counter + "-" + nine-character stamp. Counters live
// in the settings row; every generator probes the tables that will hold its numbers.

#include <QDateTime>
#include <QString>

#include <functional>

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

private:
    struct Probe {
        const char *table;
        const char *column;
    };
    QString generate(const char *counterColumn, std::initializer_list<Probe> probes, bool save);
    QString readCounter(const char *counterColumn);
    void writeCounter(const char *counterColumn, const QString &value);

    Database &m_db;
    QString m_orgCode;
    StampInputs m_stamp;
};

} // namespace tavek::db
