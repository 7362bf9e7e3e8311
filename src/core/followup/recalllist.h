#pragma once
// The recall list: women of the local register, alive and still in the area,
// whose age this year is a target age of the year, with no screening (Pap
// here, Pap elsewhere, VIA) within the interval; in the order of their village
// and name, so a health volunteer can walk it.

#include <QDate>
#include <QString>
#include <QVariantMap>

#include <vector>

namespace tavek::db {
class Database;
}

namespace tavek {

enum class RecallKind { Pap, Via, Any };

struct RecallConditions {
    RecallKind kind = RecallKind::Any; // whose target ages: Pap's, VIA's or either
    int years = 5;                     // a screening this recent takes her off the list
    QDate asOf;
};

// A row: POP_NO, ID_NO, TITLE_NAME, FIRST_NAME, LAST_NAME, BIRTH_YEAR, TEL_NO,
// ADDRESS, MOO_NO, AREA_CODE, LAW_ADDRESS, LAW_MOO_NO, LAW_AREA_CODE and her
// latest screening of each kind ever: LAST_PAP / LAST_PAP_PLACE (here),
// LAST_PAP2 / LAST_PAP2_PLACE (elsewhere), LAST_VIA / LAST_VIA_PLACE.
using RecallRow = QVariantMap;

QString recallSql(const RecallConditions &conditions, QVariantList *values);
std::vector<RecallRow> recallList(db::Database &db, const RecallConditions &conditions);
qint64 recallCount(db::Database &db, const RecallConditions &conditions);

// Her latest screening of any kind: its day, "Pap", "Pap (ที่อื่น)" or "VIA", and place.
struct LastScreening {
    QDate date;
    QString kind, place;
};
LastScreening lastScreening(const RecallRow &row);
// Her age in the list's year (Buddhist-era years); -1 without a birth year.
int recallAge(const RecallRow &row, const RecallConditions &conditions);

} // namespace tavek
