#pragma once
// The Pap smear statistics window: one report's table with its title, the
// conditions line and the text summary, over the shared statistics window.

#include "ui/statistics/statisticswindow.h"

namespace tavek::ui {

class Tfrqpap final : public StatisticsWindow {
    Q_OBJECT
public:
    Tfrqpap(Tdm &dm, QWidget *parent = nullptr);

    // Runs the report of the request and shows it.
    void pap_list1_run(const statistics::ReportDefinition &report, const statistics::ReportConditions &conditions);
};

} // namespace tavek::ui
