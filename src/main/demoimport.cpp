/*
 * Builds an exchange file out of up to twelve of the folder's own pap_tran or pap_lab rows, taken
 * by TR_NO. Columns the transfer table lacks or marks derived are left out. The rows are then
 * changed in a six-step cycle, one extra row is appended, and the table is saved under a fixed
 * name, scrambled with the folder's key.
 */
#include "main/demoimport.h"

#include "core/app/datamod.h"
#include "core/exchange/exim.h"
#include "core/exchange/values.h"

#include <QDir>
#include <QSqlRecord>

namespace tavek {

using exchange::Section;
using exchange::TransferTable;

QString writeDemoExchangeFile(Tdm &dm, char letter, const QString &folder)
{
    // Any letter other than 'C' makes the Pap smear file.
    const bool readings = letter == 'C';
    TransferTable t(readings ? Section::PapLab : Section::PapTran);
    QSqlQuery q = dm.main().exec(QStringLiteral("SELECT * FROM %1 ORDER BY TR_NO LIMIT 12").arg(readings ? "pap_lab" : "pap_tran"));
    while (q.next()) {
        const qsizetype r = t.appendRow();
        const QSqlRecord record = q.record();
        for (int c = 0; c < record.count(); ++c) {
            const int column = t.column(record.fieldName(c));
            // column() is negative for a field the table does not carry.
            if (column >= 0 && !t.fields()[std::size_t(column)].derived)
                t.setValue(r, column, exchange::fieldValue(t.fields()[std::size_t(column)], q.value(c)));
        }
    }
    if (t.rowCount() == 0)
        throw Error(QStringLiteral("ไม่มีข้อมูลสำหรับทำไฟล์ตัวอย่าง (ใช้ tavek demo ก่อน)"));
    const QString first = readings ? QStringLiteral("PAP_FIRST_NAME") : QStringLiteral("FIRST_NAME");
    for (qsizetype r = 0; r < t.rowCount(); ++r) {
        const QDateTime updated = t.value(r, QStringLiteral("LAST_UPDATE")).toDateTime();
        const QDateTime base = updated.isValid() ? updated : QDateTime(QDate(2010, 3, 1), QTime(9, 0));
        // For rows 0–11: r % 6 = 0 stays as it is, 1 is a day later, 2 is a day earlier, and 3
        // gets a changed first name. Rows 4 and 5 get a new number, e.g. r = 4 gives
        // H9999-00000004-DEMO00001.
        switch (r % 6) {
        case 1: t.setValue(r, QStringLiteral("LAST_UPDATE"), base.addDays(1)); break;     // edited at the origin
        case 2: t.setValue(r, QStringLiteral("LAST_UPDATE"), base.addDays(-1)); break;    // older than ours
        case 3: t.setValue(r, first, t.value(r, first).toString() + QStringLiteral("ทิพย์")); break; // another woman
        case 4:
        case 5: t.setValue(r, QStringLiteral("TR_NO"), QStringLiteral("H9999-%1-DEMO00001").arg(r, 8, 10, QLatin1Char('0'))); break;
        default: break; // as it is
        }
    }
    // Only the number and first name of the extra row are set.
    const qsizetype broken = t.appendRow();
    t.setValue(broken, QStringLiteral("TR_NO"), QStringLiteral("x'; DELETE FROM pap_tran; --"));
    t.setValue(broken, first, QStringLiteral("ไม่ทราบ"));
    // The C file name carries this unit's organisation code; the P name is fixed.
    const QString name = readings ? QStringLiteral("C%1-H9999-1003051407.Tavek10").arg(dm.values().org_code)
                                  : QStringLiteral("PH9999-1003051407.Tavek10");
    const QString path = QDir(folder).filePath(name);
    exchange::SaveDsToFile(t, QString::fromLatin1(t.layout().name), path, dm.values().scramble_key);
    return path;
}

} // namespace tavek
