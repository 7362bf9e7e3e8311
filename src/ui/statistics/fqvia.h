#pragma once
// The VIA statistics window: one VIA report over the shared statistics window —
// person lists with VIA-positive rows in red, groups with their percentages
// (the cryotherapy groups with their total under the grid), the coverage table
// of the year; a clicked title orders the report by that column.

#include "ui/statistics/statisticswindow.h"

namespace tavek::ui {

class Tfrqvia final : public StatisticsWindow {
    Q_OBJECT
public:
    Tfrqvia(Tdm &dm, QWidget *parent = nullptr);

    // Runs the report of the request and shows it.
    void via_list1_run(const statistics::ReportDefinition &report, const statistics::ReportConditions &conditions);

    QLabel *footer() const { return m_footer; }
    // The sort column the report now runs with (as a clicked title set it).
    QString sortColumn() const { return m_conditions.sort; }
    // Clicking the title of a grid column (as the header does).
    void titleClicked(int gridColumn);

protected:
    void shown(QTableView *view, const statistics::ReportTable &table, bool details) override;
    QString detailsTitle() const override;
    QVariant rowColour(const QStringList &columns, const QVariantList &cells) const override;

private:
    QLabel *m_footer = nullptr;
};

} // namespace tavek::ui
