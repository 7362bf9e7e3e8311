#pragma once
// `tavek report`: its options read into the conditions of the report query
// window.

#include "core/statistics/reportconditions.h"

#include <QStringList>

namespace tavek {

struct ReportRequest {
    statistics::ReportConditions conditions;
    bool keyGiven = false;
    QString key;
    QString csv;
    QString xlsx;
    QString pdf;      // the printed form instead of a table
    bool all = false; // the printed form of every row's records
};

// An option's value: a date YYYY-MM-DD of the common era, a whole number from
// least to most (`what` names it in the message). Throw Error naming the option.
QDate isoDate(const char *option, const QString &text);
int wholeNumber(const QString &option, const QString &text, int least, int most, const QString &what);

// The arguments after "report" (without --data). A wrong code, option, value
// or combination throws Error with a message naming it.
ReportRequest parseReportRequest(const QStringList &arguments);

} // namespace tavek
