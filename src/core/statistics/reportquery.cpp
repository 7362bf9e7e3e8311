/*
 * Holds the query window's rules as plain data: the list of kinds and the page each maps to, the
 * fields each page and report code shows, and queryRequest. queryRequest clears every condition
 * whose field is hidden. It needs the QueryFields of the same page and code the conditions were
 * read for.
 */
#include "core/statistics/reportquery.h"

namespace tavek::statistics {

QStringList reportKindTexts()
{
    return {QStringLiteral("สำหรับหน่วยงานป้ายเสมียร์"), QStringLiteral("สำหรับหน่วยงานอ่านผลเซลล์วิทยา"),
            QStringLiteral("สำหรับหน่วยงานรับส่งต่อ-รับรักษา Colposcopy"), QStringLiteral("สำหรับหน่วยงานระดับอำเภอ/จังหวัด"),
            QStringLiteral("สำหรับหน่วยงานคัดกรองด้วย VIA")};
}

ReportPage pageOfKind(int index)
{
    static const ReportPage pages[] = {ReportPage::Smear, ReportPage::Lab, ReportPage::Referral, ReportPage::District,
                                       ReportPage::Via};
    // The index is clamped into 0..4, so -1 gives Smear and 7 gives Via, in the same order as
    // reportKindTexts.
    return pages[qBound(0, index, 4)];
}

QueryFields queryFields(ReportPage page, const QString &code)
{
    QueryFields f;
    switch (page) {
    case ReportPage::Smear:
        if (code == QLatin1String("pap_spec1") || code == QLatin1String("pap_spec1_2")) {
            f.reportDates = f.target = f.lab = false;
            f.unit = false;
            f.yearPanel = true;
            f.smearDates = false;
        } else if (code == QLatin1String("pap_fu") || code == QLatin1String("pap_fu_keyin")) {
            f.target = f.reportDates = f.lab = false;
            f.dateLabel = QStringLiteral("วันที่ติดตาม");
            f.treatingUnit = true;
            f.subUnit = false;
        }
        // These are set after the code branches. For every Smear report, the age range shows only
        // for pap_patent and the result kinds only for pap_list14.
        f.ageRange = code == QLatin1String("pap_patent");
        f.resultKinds = code == QLatin1String("pap_list14");
        break;
    case ReportPage::Lab:
        // The smear date is not handed over on this page.
        f.smearDates = false;
        f.subUnit = false;
        break;
    case ReportPage::Referral:
        f.dateLabel = QStringLiteral("วันที่รับรักษา");
        f.reportDates = f.target = f.lab = false;
        f.referUnit = f.treatingUnit = true;
        f.unit = false;
        f.subUnit = f.doctor = code == QLatin1String("col_list") || code == QLatin1String("col_list2");
        break;
    case ReportPage::District: {
        f.district = true;
        f.subUnit = false;
        // Year-panel summaries hide the date range and the target box; pap_pv2 hides the target
        // box too but keeps its dates.
        const bool summary = code == QLatin1String("pap_spec2") || code == QLatin1String("pap_spec2_2")
                             || code == QLatin1String("papvia_amp9");
        f.target = !summary && code != QLatin1String("pap_pv2");
        f.yearPanel = summary;
        f.smearDates = !summary;
        if (code == QLatin1String("pap_pappv1"))
            f.targetText = QStringLiteral("เฉพาะกลุ่มเป้าหมาย (30-45 ปี)");
        break;
    }
    case ReportPage::Via:
        f.dateLabel = QStringLiteral("วันที่ให้บริการ");
        f.reportDates = f.lab = false;
        f.people = true;
        f.yearPanel = code == QLatin1String("via_list13");
        f.smearDates = !f.yearPanel;
        break;
    }
    return f;
}

ReportConditions queryRequest(ReportConditions c, const QueryFields &f)
{
    // Dates are cleared before the year panel is applied below, so for year-panel reports the
    // year's range is what survives.
    if (!f.smearDates)
        c.from = c.to = QDate();
    if (!f.reportDates)
        c.reportFrom = c.reportTo = QDate();
    if (!f.target)
        c.targetOnly = false;
    if (!f.unit)
        c.unit.clear();
    if (!f.lab)
        c.lab.clear();
    // people is set only on the VIA page, so performer and reader names are dropped on every other
    // page.
    if (!f.people)
        c.performer.clear(), c.screener.clear(), c.cyto.clear(), c.patho.clear();
    if (!f.treatingUnit)
        c.fuUnit.clear();
    if (!f.referUnit)
        c.referUnit.clear();
    if (!f.subUnit)
        c.subUnit.clear();
    if (!f.doctor)
        c.doctor.clear();
    if (!f.ageRange)
        c.hasAgeRange = false;
    if (!f.resultKinds)
        c.high = c.low = c.cancer = false;
    if (!f.district)
        c.district.clear();
    if (f.yearPanel)
        c.applyYear();
    else
        c.year.reset();
    return c;
}

} // namespace tavek::statistics
