/*
 * Keeps the woman shown in the activity list and her event rows. Every load path (by number, by
 * activity record, by Pap number) ends in loadWoman, which stores the woman and ownTrNo and then
 * calls refresh, so m_rows always follows m_woman. The buttons first check her through
 * requireWoman; Edit and Delete also need a follow-up row through followUpRow. A refusal is shown
 * on the screen before false or nothing is returned.
 */
#include "core/followup/activitylist.h"

#include "core/app/datamod.h"
#include "core/db/database.h"
#include "core/db/dates.h"
#include "core/db/plainname.h"
#include "core/entry/entryrecord.h"
#include "core/followup/followrecord.h"

#include <QDir>
#include <QSqlQuery>

namespace tavek {

ActivityList::ActivityList(Tdm &dm, EntryServices &services) : m_dm(dm), m_screen(services) {}

void ActivityList::loadWoman(const ActivityWoman &woman, const QString &ownTrNo)
{
    m_woman = woman;
    m_ownTrNo = ownTrNo;
    refresh();
}

void ActivityList::loadNumber(const QString &idNo)
{
    ActivityWoman unknown;
    unknown.idNo = idNo;
    // A number no table knows still loads a woman holding only that number, so her events are read
    // by it rather than the list being cleared.
    loadWoman(womanOfNumber(m_dm.main(), idNo, m_screen.now().date()).value_or(unknown));
}

bool ActivityList::loadActivity(const QString &trNo)
{
    const auto woman = womanOfActivity(m_dm.main(), trNo, m_screen.now().date());
    if (woman)
        loadWoman(*woman, trNo);
    // When the record is not stored, nothing is loaded and the previous woman and rows stay.
    return woman.has_value();
}

bool ActivityList::takePapNumber(const QString &papNo, const std::function<PickedSmear(const PapLookupConditions &)> &pick)
{
    PapLookup lookup(m_dm);
    const PapLookupConditions preset = lookup.abnormalReadingsOf(papNo);
    const std::vector<PapLookupRow> found = lookup.search(preset);
    PickedSmear smear;
    // A single match is taken without asking; zero or several matches go to `pick`.
    if (found.size() == 1)
        smear = {found.front().trNo, found.front().idNo};
    else
        smear = pick(preset);
    // An empty trNo from `pick` means nothing was chosen.
    if (smear.trNo.isEmpty())
        return false;
    if (!smear.idNo.isEmpty()) {
        loadNumber(smear.idNo);
        return true;
    }
    // A smear without her number: the woman it names, without an age.
    QSqlQuery w = m_dm.main().exec(QStringLiteral("SELECT TITLE_CODE, TITLE_NAME, FIRST_NAME, LAST_NAME, BIRTH_DAY, BIRTH_MONTH, "
                                                  "BIRTH_YEAR, BIRTH_STRING FROM pap_tran WHERE TR_NO = ?"),
                                   {smear.trNo});
    if (!w.next())
        return false;
    const auto t = [&w](int i) { return w.value(i).toString(); };
    // Fields in ActivityWoman's order: an empty idNo, then the eight queried columns and an empty
    // age. The smear becomes ownTrNo, because an empty number matches no other record.
    loadWoman({QString(), t(0), t(1), t(2), t(3), t(4), t(5), t(6), t(7), {}}, smear.trNo);
    return true;
}

void ActivityList::refresh()
{
    // With no woman loaded, the list is empty.
    m_rows = m_woman ? activityHistory(m_dm, m_woman->idNo, m_ownTrNo) : std::vector<HistoryRow>{};
}

bool ActivityList::requireWoman()
{
    if (m_woman && m_woman->known())
        return true;
    m_screen.message(kAddTitle, kNoWoman, Colour::Red);
    return false;
}

const HistoryRow *ActivityList::followUpRow(int row, const QString &title)
{
    if (!requireWoman())
        return nullptr;
    // Only an in-range row that isFollowUp accepts is returned; any other index gives the button's
    // own refusal.
    if (row >= 0 && row < int(m_rows.size()) && m_rows[size_t(row)].isFollowUp())
        return &m_rows[size_t(row)];
    m_screen.message(title, kChooseRow, Colour::Red);
    return nullptr;
}

bool ActivityList::startReferral(FollowRecord &record)
{
    if (!requireWoman())
        return false;
    record.startSending(*m_woman, m_rows);
    return true;
}

void ActivityList::referralSaved(const QString &trNo)
{
    if (const auto w = womanOfActivity(m_dm.main(), trNo, m_screen.now().date()))
        loadWoman(*w, m_woman && m_woman->idNo.isEmpty() ? trNo : m_ownTrNo);
    else
        refresh();
}

bool ActivityList::editRow(int row, FollowRecord &record)
{
    const HistoryRow *r = followUpRow(row, kEditTitle);
    // Edit is reached only after the record loads.
    return r && record.load(r->trNo) && record.edit();
}

bool ActivityList::removeRow(int row, FollowRecord &record)
{
    const HistoryRow *r = followUpRow(row, kDeleteTitle);
    if (!r || !record.load(r->trNo))
        return false;
    // The delete question names the row's date and kind.
    record.setDeleteContext(db::thaiStoredDate(r->trDate), r->trCodeName);
    const bool removed = record.remove();
    // The rows are read again whether or not the removal succeeded.
    refresh();
    return removed;
}

std::optional<QStringList> ActivityList::photographs(int row)
{
    // An out-of-range row or a row that is not VIA gives nothing, with no message.
    if (row < 0 || row >= int(m_rows.size()) || m_rows[size_t(row)].trCode != QLatin1String("V"))
        return std::nullopt;
    const HistoryRow &via = m_rows[size_t(row)];
    if (via.imageFlag.isEmpty()) {
        m_screen.message(kPhotosTitle, kNoPhotos, Colour::Red);
        return std::nullopt;
    }
    QSqlQuery q = m_dm.main().exec(QStringLiteral("SELECT IMG1, IMG2, IMG3, IMG4 FROM via_tran WHERE TR_NO = ?"), {via.trNo});
    QStringList paths;
    // A VIA record no longer stored gives an empty list rather than nothing.
    if (q.next())
        for (int i = 0; i < 4; ++i) {
            const QString name = q.value(i).toString();
            // Empty names are no picture; names must be plain file names of the Image folder.
            if (!name.isEmpty() && db::isPlainFileName(name))
                paths << QDir(m_dm.folder().imageFolder()).filePath(name);
        }
    return paths;
}

std::optional<PrintedList> ActivityList::printedHistory(const QDateTime &printed)
{
    if (!requireWoman() || m_rows.empty())
        return std::nullopt;
    const RunTimeValues &unit = m_dm.values();
    // Example: an org_title of "A" and an org_name of "B" head the print as "A B"; with no title,
    // only "B" is used.
    return historyList(*m_woman, m_rows, unit.org_title.isEmpty() ? unit.org_name : unit.org_title + u' ' + unit.org_name, printed);
}

} // namespace tavek
