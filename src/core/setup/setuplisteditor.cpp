/*
 * Wraps a CodeListEditor for one staff or text list, set up from that list's StaffListConfig and
 * its shared look-up definition. Saves and deletes pass the checks here before reaching the inner
 * editor. Each successful write reloads the look-ups of the list's table and type.
 */
#include "core/setup/setuplisteditor.h"

#include "core/app/datamod.h"

namespace tavek {

namespace {

CodeListRequest requestOf(const StaffListConfig &config)
{
    const LookupDefinition &shared = lookupDefinition(config.lookup);
    CodeListRequest r;
    r.table = shared.table;
    r.listType = shared.types.value(0);
    r.order = shared.order;
    r.lock = shared.lock;
    r.title = config.caption;
    r.columnCaption = config.nameCaption;
    // Boxes are added in a fixed order (code, position, identity number, template), each only when
    // the config asks for it. positionName reads a value at the index of its field in this list.
    if (config.textEntry)
        r.fields << StaffListEditor::kCode;
    if (!config.positionTitle.isEmpty())
        r.fields << StaffListEditor::kPosition;
    if (config.idNo)
        r.fields << StaffListEditor::kIdNo;
    if (config.textEntry)
        r.fields << StaffListEditor::kTemplate;
    return r;
}

} // namespace

StaffListEditor::StaffListEditor(Tdm &tdm, StaffList list)
    : m_tdm(tdm), m_config(staffListConfig(list)),
      m_list(tdm, requestOf(m_config))
{
}

QString StaffListEditor::positionName(int row) const
{
    if (!hasField(kPosition) || row < 0 || row >= int(m_list.rows().size()))
        return {};
    const qsizetype f = m_list.request().fields.indexOf(kPosition);
    const QString code = m_list.rows()[size_t(row)].values.value(f);
    return code.isEmpty() ? QString() : m_tdm.lookup(Lookup::qidPerPos).descOf(code);
}

std::optional<StaffListEditor::Refusal> StaffListEditor::save()
{
    // In Browse state nothing is pending, so there is nothing to check or write.
    if (m_list.state() == CodeListEditor::State::Browse)
        return std::nullopt;
    if (m_list.text().trimmed().isEmpty())
        return Refusal{kSaveTitle, kNameMissing};
    if (hasField(kPosition) && m_list.value(kPosition).trimmed().isEmpty())
        return Refusal{kSaveTitle, kPositionMissing};
    // The identity number must be exactly 13 characters after trimming; any other length is
    // refused.
    if (hasField(kIdNo) && m_list.value(kIdNo).trimmed().size() != 13)
        return Refusal{kSaveTitle, kIdNoMissing};
    if (m_list.save() == CodeListEditor::SaveOutcome::CodeInUse)
        return Refusal{kSaveTitle, kCodeInUse};
    listsChanged();
    return std::nullopt;
}

std::optional<StaffListEditor::Refusal> StaffListEditor::deleteRefusal() const
{
    if (m_config.usedInTable.isEmpty() || m_list.current() < 0)
        return std::nullopt;
    // Table and column come from the fixed list table, never from data.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1)")
                            .arg(m_config.usedInTable, m_config.usedInColumn);
    if (m_tdm.main().scalar(sql, {m_list.rows()[size_t(m_list.current())].code}).toInt() > 0)
        return Refusal{kDeleteTitle, m_config.inUseText};
    return std::nullopt;
}

QString StaffListEditor::deleteQuestion() const
{
    if (m_config.confirmByName || m_list.current() < 0)
        return m_list.deleteQuestion();
    return QStringLiteral("ยืนยันการลบข้อมูล ") + m_list.request().listType + QStringLiteral(" : ")
           + m_list.rows()[size_t(m_list.current())].code;
}

void StaffListEditor::remove()
{
    if (deleteRefusal())
        return;
    m_list.remove();
    listsChanged();
}

void StaffListEditor::listsChanged() { m_tdm.reloadLookupsOf(m_list.request().table, m_list.request().listType); }

} // namespace tavek
