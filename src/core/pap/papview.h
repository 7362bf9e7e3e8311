#pragma once
// The read-only view of a Pap smear visit and its cytology reading: the texts of
// the request page and of the result page, each field with its caption, in
// sections of fields that belong together.

#include <QString>

#include <vector>

namespace tavek {

class Tdm;

struct ViewField {
    enum class Kind { Line, Memo, Tick };
    QString caption;
    QString text; // a tick: "Y" when ticked
    Kind kind = Kind::Line;
};

using ViewSection = std::vector<ViewField>;

struct PapView {
    QString trNo;
    bool read = false; // a cytology reading is stored
    std::vector<ViewSection> request;
    std::vector<ViewSection> result;
};

// The visit's pages; a visit without a reading has a result page of empty
// values. A visit that is not there (deleted meanwhile) is an Error naming it.
PapView papView(Tdm &dm, const QString &trNo);

} // namespace tavek
