#pragma once
// What a new unit must list before its first visit can be saved: the people
// who take smears and who record them, the laboratory the smears go to and,
// at a unit that receives referrals, its clinics. Each step is done once its
// shared list holds a row; the unit is ready when every needed step is done.

#include "core/app/codelisteditor.h"
#include "core/app/lookups.h"
#include "core/setup/setuplists.h"

#include <QString>

#include <optional>
#include <vector>

namespace tavek {

class Tdm;

// The code lists a step fills, as every window that keeps them opens them.
CodeListRequest cytologyUnitListRequest();
CodeListRequest clinicListRequest();

enum class FirstStartItem { Providers, Recorders, Laboratories, Clinics };

struct FirstStartStep {
    FirstStartItem item;
    Lookup list;      // the shared list the step fills
    QString caption;  // what to set up
    QString purpose;  // why a first visit needs it
    bool needed = true;
    // What fills the list: a staff editor, else the code-list editor of this request.
    std::optional<StaffList> staff;
    CodeListRequest codes;
    int count = 0;    // rows the list holds now
    bool done() const { return count > 0; }
};

class FirstStartChecklist {
public:
    explicit FirstStartChecklist(Tdm &tdm);

    // Counts the lists again (after an editor closed).
    void refresh();
    const std::vector<FirstStartStep> &steps() const { return m_steps; }
    // Every needed step done.
    bool ready() const;
    // The needed steps still empty, in order.
    std::vector<FirstStartItem> missing() const;
    // The line the window shows under the steps.
    QString verdict() const;
    // Whether the program opens the checklist at its start: the unit is not
    // ready and its register holds no record yet (a new installation, however
    // its unit was registered). Saving the first record ends it.
    bool dueAtStart() const;
    // The state line of one step.
    static QString stateText(const FirstStartStep &step);

private:
    Tdm &m_tdm;
    std::vector<FirstStartStep> m_steps;
};

} // namespace tavek
