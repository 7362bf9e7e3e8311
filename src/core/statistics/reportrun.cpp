/*
 * Produces a report's result: the title from the definition, a one-line description of the
 * conditions, and the table from the definition's run or details function. The description looks
 * up unit, list and district names in the database and falls back to the raw code when a lookup
 * finds nothing. VIA conditions are handed to the VIA reports' own text.
 */
#include "core/statistics/reportrun.h"

#include "core/db/dates.h"
#include "core/statistics/viareports.h"

namespace tavek::statistics {

namespace {

QString unitName(db::Database &db, const QString &code)
{
    // The unit's own list first, then every facility; the code itself when
    // neither knows it.
    for (const char *table : {"id_hospital_local", "id_hospital"}) {
        // The table name comes only from the fixed pair above. Trimming drops the joining space
        // when the title or the name is empty.
        QSqlQuery q = db.exec(QStringLiteral("SELECT COALESCE(TITLE, ''), COALESCE(NAME, '') FROM %1 WHERE CODE = ?")
                                  .arg(QLatin1String(table)),
                              {code});
        if (q.next())
            return (q.value(0).toString() + u' ' + q.value(1).toString()).trimmed();
    }
    return code;
}

QString listText(db::Database &db, const QString &type, const QString &code)
{
    const QVariant desc = db.scalar(QStringLiteral("SELECT ID_DESC FROM id_setup WHERE ID_TYPE = ? AND ID_CODE = ?"), {type, code});
    // An invalid result, as when no row matches, or an empty description gives the code itself.
    return desc.isValid() && !desc.toString().isEmpty() ? desc.toString() : code;
}

QString range(const QDate &from, const QDate &to)
{
    QString text;
    if (from.isValid())
        text += QStringLiteral("ตั้งแต่วันที่ ") + db::thaiDate(from);
    // Either end may be missing. Both give the two phrases joined by a space; neither gives an
    // empty string.
    if (to.isValid())
        text += (text.isEmpty() ? QString() : QStringLiteral(" ")) + QStringLiteral("ถึงวันที่ ") + db::thaiDate(to);
    return text;
}

} // namespace

QString conditionsLine(db::Database &db, const ReportConditions &c)
{
    if (c.page == ReportPage::Via) {
        ViaConditions v = viaConditionsOf(c);
        // Only the unit's name is looked up here; the rest of the VIA text comes from
        // viaConditionsText.
        if (!v.unitCode.isEmpty())
            v.unitText = unitName(db, v.unitCode);
        return viaConditionsText(db, v);
    }
    QStringList parts;
    // A year takes the place of the date range. A quarter also shows its days from c.from and
    // c.to, which hold the quarter only after applyYear has set them.
    if (c.year) {
        const bool fiscal = c.year->kind == YearKind::Fiscal;
        if (c.year->quarter == 0)
            parts << (fiscal ? QStringLiteral("ประจำปีงบประมาณ ") : QStringLiteral("ประจำปีปฏิทิน ")) + QString::number(c.year->yearBE);
        else
            parts << QStringLiteral("ไตรมาสที่ ") + QString::number(c.year->quarter)
                         + (fiscal ? QStringLiteral(" ตามปีงบประมาณ ") : QStringLiteral(" ตามปีปฏิทิน ")) + QString::number(c.year->yearBE)
                         + QStringLiteral(" (วันที่ ") + db::thaiDate(c.from) + QStringLiteral(" ถึงวันที่ ") + db::thaiDate(c.to)
                         + QStringLiteral(")");
    } else if (c.from.isValid() || c.to.isValid()) {
        const QString what = c.page == ReportPage::Referral ? QStringLiteral("วันที่รับรักษา ")
                             : c.page == ReportPage::Via    ? QStringLiteral("วันที่ให้บริการ ")
                                                            : QStringLiteral("วันที่ป้ายเสมียร์ ");
        parts << what + range(c.from, c.to);
    }
    if (!c.unit.isEmpty())
        parts << (c.page == ReportPage::Via ? QStringLiteral("สถานบริการทำ VIA ") : QStringLiteral("สถานบริการป้ายเสมียร์ "))
                     + unitName(db, c.unit);
    if (!c.subUnit.isEmpty())
        parts << QStringLiteral("คลินิก/หน่วยย่อย ") + c.subUnit;
    if (!c.performer.isEmpty())
        parts << QStringLiteral("ผู้ป้ายเสมียร์ ") + listText(db, QStringLiteral("PER_CODE"), c.performer);
    if (c.reportFrom.isValid() || c.reportTo.isValid())
        parts << QStringLiteral("วันที่อ่านผล ") + range(c.reportFrom, c.reportTo);
    if (!c.lab.isEmpty())
        parts << QStringLiteral("สถานบริการอ่านผล ") + unitName(db, c.lab);
    if (!c.screener.isEmpty())
        parts << QStringLiteral("Screener ") + listText(db, QStringLiteral("LAB_CODE"), c.screener);
    if (!c.cyto.isEmpty())
        parts << QStringLiteral("Cytologist ") + listText(db, QStringLiteral("LAB_CODE"), c.cyto);
    if (!c.patho.isEmpty())
        parts << QStringLiteral("Pathologist ") + listText(db, QStringLiteral("LAB_CODE"), c.patho);
    if (!c.doctor.isEmpty())
        parts << QStringLiteral("แพทย์ ") + listText(db, QStringLiteral("DOC_CODE"), c.doctor);
    if (!c.referUnit.isEmpty())
        parts << QStringLiteral("รับผู้ป่วยจากสถานพยาบาล ") + unitName(db, c.referUnit);
    if (!c.fuUnit.isEmpty())
        parts << QStringLiteral("สถานพยาบาลที่รับรักษา ") + unitName(db, c.fuUnit);
    if (!c.district.isEmpty()) {
        // The district's name is stored under its four digits followed by "00". When no row is
        // found, the code is shown instead.
        const QVariant name = db.scalar(QStringLiteral("SELECT AMPHOR FROM id_area WHERE AREA_CODE = ?"), {c.district + QStringLiteral("00")});
        parts << QStringLiteral("อำเภอ ") + (name.isValid() ? name.toString() : c.district);
    }
    if (c.hasAgeRange)
        parts << QStringLiteral("อายุ ") + QString::number(c.ageFrom) + QStringLiteral(" ถึง ") + QString::number(c.ageTo)
                     + QStringLiteral(" ปี");
    // Parts keep this fixed order and are joined by two spaces; with no conditions the line is
    // empty.
    return parts.join(QStringLiteral("  "));
}

ReportResult runReport(db::Database &db, const ReportDefinition &report, const ReportConditions &c)
{
    // Title, conditions line and table are evaluated in that order, because braced initialisation
    // runs left to right.
    return {report.title(c), conditionsLine(db, c), report.run(db, c)};
}

ReportResult runDetails(db::Database &db, const ReportDefinition &report, const ReportConditions &c, const QString &key)
{
    // Reports whose rows do not open have no details function; asking for their details throws
    // rather than calling an empty function.
    if (!report.details)
        throw Error(QStringLiteral("the rows of %1 do not open").arg(report.code));
    return {report.title(c), conditionsLine(db, c), report.details(db, c, key)};
}

} // namespace tavek::statistics
