#pragma once
// Registration of the local unit on the first start: the choice among the
// province's facilities and what the choice writes.

#include <QString>

#include <optional>
#include <vector>

namespace tavek {

class Tdm;

struct HospitalChoice {
    QString code;
    QString name;
    QString title;
};

class FirstRun {
public:
    explicit FirstRun(Tdm &dm);

    // "จังหวัด" + the name of the province of the copy.
    QString provinceCaption() const;

    // The facilities of the province, by name.
    std::vector<HospitalChoice> hospitals() const;

    // The message refusing a choice, or nothing when the code is one of hospitals().
    std::optional<QString> check(const QString &code) const;

    // Writes the unit's identity into the settings row and adds the unit to the
    // local facility list when absent, in one transaction; then reloads the
    // unit's values. The code must have passed check().
    void registerUnit(const QString &code);

    static QString caption() { return QStringLiteral("กำหนดข้อมูลเริ่มต้นระบบ"); }
    static QString refusalCaption() { return QStringLiteral("กำหนดค่าเริ่มต้นระบบ"); }
    static QString refusalText();

private:
    QString provinceCode() const;
    Tdm &m_dm;
};

} // namespace tavek
