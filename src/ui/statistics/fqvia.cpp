/*
 * Specialises the shared statistics window for VIA reports. The constructor adds a bold heading
 * and a hidden footer label to the base layout and hides the summary pane. via_list1_run runs a
 * report through the base and shows the help button for every code but via_list1. The base then
 * calls back into shown, rowColour and detailsTitle: shown hides every column outside the set for
 * that grid and sums MNUM into the footer for via_list9, rowColour reads VIA_RESULT, and
 * detailsTitle names the opened group. A header click stores a sort in m_conditions and runs the
 * report again with it.
 */
#include "ui/statistics/fqvia.h"

#include "core/statistics/reportoutput.h"
#include "core/statistics/viastatistics.h"

#include <QBrush>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include <set>

namespace tavek::ui {

namespace {

using Columns = std::set<QString>;

// The columns each grid shows; the others stay hidden (VIA_RESULT only colours).
const Columns &shownColumns(const QString &code, bool details, statistics::ReportShape shape)
{
    // The sets are matched by column name as the query returns it. Any name missing from a set is
    // hidden, and a name in a set that the table lacks simply never matches.
    static const Columns firstList = {"TR_NO", "TR_DATE", "VIA_NO", "UNIT_NAME", "full_name", "AGE",
                                      "changwat", "via", "cryo", "via_sum_det", "RISK_NAME", "via_status_name"};
    static const Columns otherLists = {"TR_NO", "TR_DATE", "VIA_NO", "UNIT_NAME", "full_name", "AGE",
                                       "via", "via_status_name", "cryo", "via_sum_det", "HOSPITAL_NAME"};
    static const Columns groupWomen = {"VIA_NO", "TR_DATE", "UNIT_NAME", "full_name", "AGE",
                                       "changwat", "via", "via_status_name", "via_sum_det"};
    static const Columns groups = {"DES", "MNUM", "MPERCENT"};
    static const Columns coverage = {"ITEM", "CNT", "COVERA"};
    // The order of checks matters: a details grid always takes groupWomen whatever the report's
    // shape, so an opened row of a Grouped report still shows person columns.
    if (details)
        return groupWomen;
    if (shape == statistics::ReportShape::Grouped)
        return groups;
    if (shape == statistics::ReportShape::Coverage)
        return coverage;
    // Every List report other than via_list1 falls to otherLists, which drops changwat and
    // RISK_NAME and adds HOSPITAL_NAME.
    return code == QLatin1String("via_list1") ? firstList : otherLists;
}

} // namespace

Tfrqvia::Tfrqvia(Tdm &dm, QWidget *parent)
    : StatisticsWindow(dm, QStringLiteral("Tfrqvia"), QStringLiteral("วิเคราะห์ข้อมูล/รายงานผลการคัดกรองมะเร็งปากมดลูกด้วยวิธี VIA"),
                       QStringList{QStringLiteral("1.ท่านสามารถพิมพ์รายการสรุป  ให้กดปุ่มพิมพ์ตามหน้าจอ  โดยไม่ต้องกดปุ่มบวก  "),
                                   QStringLiteral("  "), QStringLiteral("2.กรณีต้องการพิมพ์รายละเอียดของรายการ    "),
                                   QStringLiteral("  2.1 ให้กดปุ่มเครื่องหมายบวก  เพื่อให้แสดงข้อมูลรายละเอียด "),
                                   QStringLiteral("  2.2 ท่านสามารถพิมพ์รายงานรายละเอียดเฉพาะข้อมูลที่ Show อยู่  "
                                                  "โดยกดปุ่มพิมพ์รายละเอียดที่เลือก "),
                                   QStringLiteral("  2.3 ท่านสามารถพิมพ์รายงานรายละเอียดของทุกข้อมูล  "
                                                  "โดยกดปุ่มพิมพ์รายละเอียดทั้งหมด ")}
                           .join(u'\n'),
                       parent)
{
    // The base lays out title, conditions line, splitter and button row in a QVBoxLayout.
    // Inserting the heading at 1 pushes the splitter to 3 and the buttons to 4, so the footer
    // inserted at 4 lands between the grid and the buttons.
    auto *box = qobject_cast<QVBoxLayout *>(layout());
    // The heading written whole: spaces (or letter spacing) between Thai
    // letters part the vowel and tone marks from their consonants.
    auto *heading = new QLabel(QStringLiteral("เงื่อนไขข้อมูล"), this);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    box->insertWidget(1, heading);
    m_footer = new QLabel(this);
    m_footer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_footer->hide();
    box->insertWidget(4, m_footer);
    // The summary pane is one of the base splitter's children; the base still writes to it while
    // it is hidden.
    m_summary->hide();
    // The header reports grid columns, which include the leading '+' column when the report has
    // details; titleClicked maps them back to table columns.
    connect(table()->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfrqvia::titleClicked);
}

void Tfrqvia::via_list1_run(const statistics::ReportDefinition &report, const statistics::ReportConditions &conditions)
{
    runReport(report, conditions);
    // runReport runs first so that m_report refers to the new report before the help button is
    // set.
    helpButton()->setVisible(report.code != QLatin1String("via_list1"));
}

void Tfrqvia::titleClicked(int gridColumn)
{
    // With details, grid column 3 maps to table column 2. A click on the '+' column maps to -1 and
    // returns without a run.
    const int column = tableColumn(gridColumn);
    if (!m_report || column < 0 || column >= m_result.table.columns.size())
        return;
    const QString name = m_result.table.columns[column];
    // Person lists order by the clicked column; group reports only by the count.
    if (m_report->shape == statistics::ReportShape::List)
        m_conditions.sort = name;
    else if (m_report->shape == statistics::ReportShape::Grouped && name == QLatin1String("MNUM"))
        m_conditions.sort = QStringLiteral("COUNT(*)");
    // runAgain keeps m_report and m_conditions and leaves m_open as it is, so the new order
    // reaches the grid and any open details. A click on another Grouped column or on a Coverage
    // report still runs again, with the old sort.
    runAgain();
}

void Tfrqvia::shown(QTableView *view, const statistics::ReportTable &table, bool details)
{
    // The offset skips any leading model columns that table.columns lacks. For example, 4 model
    // columns against 3 table columns give offset 1.
    const int offset = view->model()->columnCount() - int(table.columns.size());
    const Columns &visible = shownColumns(m_report->code, details, m_report->shape);
    for (int i = 0; i < table.columns.size(); ++i)
        view->setColumnHidden(i + offset, !visible.count(table.columns[i]));
    if (details)
        return;
    // The cryotherapy groups carry their total under the count.
    const bool cryo = m_report->code == QLatin1String("via_list9");
    // The footer is hidden for every other report, so a total from an earlier via_list9 run does
    // not linger.
    m_footer->setVisible(cryo);
    if (cryo) {
        qint64 total = 0;
        const int count = table.column(QStringLiteral("MNUM"));
        // Each row's MNUM cell is summed as a 64-bit integer, and %L1 prints the total with the
        // locale's digit grouping.
        for (const QVariantList &row : table.rows)
            total += row[count].toLongLong();
        m_footer->setText(QStringLiteral("รวม %L1").arg(total));
    }
}

QVariant Tfrqvia::rowColour(const QStringList &columns, const QVariantList &cells) const
{
    // VIA-positive rows in red.
    const int result = int(columns.indexOf(QStringLiteral("VIA_RESULT")));
    // value() gives an empty QVariant on a short row, so a missing cell never turns the row red.
    // The cell is compared as text, so a numeric 2 also matches.
    if (result >= 0 && cells.value(result).toString() == QLatin1String("2"))
        return QColor(Qt::red);
    // An invalid QVariant tells the base to keep the default foreground.
    return {};
}

QString Tfrqvia::detailsTitle() const
{
    // With no report, an empty code is looked up. A null def, no current row or no DES column all
    // fall back to the plain title.
    const statistics::ViaReportDef *def = statistics::findViaReport(m_report ? m_report->code : QString());
    const int row = currentRow();
    const int des = m_result.table.column(QStringLiteral("DES"));
    if (!def || row < 0 || des < 0)
        return m_result.title;
    // For example, title T, groupHeading G and DES cell x give "T G : x".
    return m_result.title + u' ' + def->groupHeading + QStringLiteral(" : ")
           + statistics::cellText(m_result.table.rows[size_t(row)][des]);
}

} // namespace tavek::ui
