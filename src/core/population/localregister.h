#pragma once
// The local population register (pop_tran of pap.db) as the unit keeps it: the
// women copied from the provincial register (one, all listed, or the target
// group of a year), the local list with each woman's screening history and the
// counts of dead, added and moved women, the delete of women without screening
// records, and the printed list. Every condition is a bound value; every copy
// and delete is written in transactions.

#include "core/population/poplookup.h"
#include "core/reports/layout.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QHash>
#include <QSqlQueryModel>
#include <QSqlRecord>

#include <functional>
#include <optional>

namespace tavek {

class Tdm;

// The area of a search: a district (four digits) or a sub-district (six digits,
// wins), and a village number as typed.
struct RegisterArea {
    QString district, subdistrict, village;
    // The chosen area's code; the province when none is chosen.
    QString code(const QString &province) const { return !subdistrict.isEmpty() ? subdistrict : !district.isEmpty() ? district : province; }
};

enum class RegisterGroup { All, Pap, Via };                 // "กลุ่มประชากร"
enum class ScreeningFilter { All, NoPap, NoVia, NoPapVia }; // "การตรวจ Pap/VIA"
enum class RegisterOrder { Name, Age, Address };

struct LocalSearch {
    RegisterArea area;
    RegisterGroup group = RegisterGroup::All;
    int targetYear = 0; // Buddhist era; the age shown is this year − the birth year
    ScreeningFilter screening = ScreeningFilter::All;
};

struct RegisterCounts {
    qint64 listed = 0, dead = 0, added = 0, moved = 0;
    qint64 remaining() const { return listed - dead - moved; }
};

// Called per row with rows done and the total; false asks to stop.
using RegisterProgress = std::function<bool(qint64 done, qint64 total)>;

struct RegisterCopyReport {
    qint64 examined = 0;         // provincial rows walked
    qint64 copied = 0;
    qint64 withoutIdNo = 0;
    qint64 withoutBirthYear = 0; // a target group's women whose age cannot be told
    qint64 alreadyThere = 0;
    bool stopped = false;
};

// The list of the local register: the grid's seven columns computed from each
// row, the screening histories read as rows are shown.
class LocalListModel final : public QSqlQueryModel {
    Q_OBJECT
public:
    enum Column { Name, IdNo, Age, Pap, Via, Address, Info, ColumnCount };
    LocalListModel(Tdm &dm, QObject *parent = nullptr);
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // A stored column of a row (POP_NO, ID_NO, FIRST_NAME, ...), and the whole row.
    QString stored(int row, const QString &column) const;
    QSqlRecord row(int row) const;
    QString text(int row, Column column) const;
    enum class Colour { Default, Red, Purple, Blue };
    Colour colourOf(int row) const;
    static QColor colour(Colour c);
    void setQueryAndForget(QSqlQuery &&query);

private:
    Tdm &m_dm;
    mutable QHash<QString, std::pair<QString, QString>> m_histories; // ID_NO → pap, via
};

class LocalRegister {
public:
    explicit LocalRegister(Tdm &dm);

    // --- target years
    static constexpr int kFirstTargetYear = 2548;
    // On opening: the current Buddhist year, the next one from October on.
    static int openingTargetYear(const QDate &today);
    // The last year offered: the current Buddhist year + 1.
    static int lastTargetYear(const QDate &today);

    // --- the provincial pane
    static constexpr qint64 kProvincialListLimit = 50000;
    static inline const QString kProvinceSearchTitle = QStringLiteral("ค้นหาประชากรในจังหวัด");
    static inline const QString kTooManyText =
        QStringLiteral("จำนวนประชากรที่เลือกมีมากกว่า 50,000 ราย ไม่สามารถแสดงรายการ ณ ที่นี้ได้ เนื่องจากจะใช้ระยะเวลานาน  "
                       "ขอให้เลือกทีละอำเภอ (ในกรณีที่ต้องการหมดทั้งจังหวัด) ");
    // Counts first; over the limit nothing is listed (false, count kept).
    bool searchProvince(const RegisterArea &area);
    qint64 provincialCount() const { return m_provincialCount; }
    bool provincialListed() const { return m_provincialListed; }
    PopulationListModel *provincialModel() { return &m_provincial; }
    // "เลือกทั้งหมด" / "ไม่เลือกทั้งหมด": SELECT_FLAG of every listed provincial row.
    void selectListed(bool selected);

    // --- copies from the provincial register
    // Every listed provincial woman not yet in the local register; with a
    // target year only those of the Pap (or VIA) target ages in that year.
    RegisterCopyReport copyListed(std::optional<int> targetYear = {}, bool via = false, const RegisterProgress &progress = {},
                                  int batch = 5000);
    // One provincial woman (by her row in the provincial list).
    RegisterCopyReport copyOne(int provincialRow);
    static QString copyMessage(const RegisterCopyReport &report);
    static inline const QString kCopyTitle = QStringLiteral("Copy");
    // A copy of the listed women before any was listed is refused with this text.
    std::optional<QString> copyRefusal() const;
    // The progress window's line of a copy: all listed (no target), or the Pap
    // or VIA target group of a year; then the area as chosen (names, not codes).
    static QString copyLabel(std::optional<bool> targetVia, std::optional<int> year, const QString &district,
                             const QString &subdistrict, const QString &village);

    // --- the local pane
    void searchLocal(const LocalSearch &search, RegisterOrder order);
    // The order of a clicked column title: name, age and address order the list.
    static std::optional<RegisterOrder> orderOfColumn(int column);
    // The printed list's area: the sub-district chosen, else the district, else
    // nothing (the whole province); empty names stand for "all".
    static QString areaName(const QString &district, const QString &subdistrict);
    LocalListModel *localModel() { return &m_local; }
    const RegisterCounts &counts() const { return m_counts; }
    const LocalSearch &lastSearch() const { return m_lastSearch; }
    // The footers: under the name, the number and the address.
    QStringList footers() const;

    // --- deletes: the refusal shown for a woman with records, else nothing.
    static inline const QString kDeleteTitle = QStringLiteral("ลบข้อมูลประชากรในพื้นที่");
    std::optional<QString> deleteRefusal(const QString &idNo, const QString &firstName, const QString &lastName) const;
    // The same for a woman of the local list (by her row).
    std::optional<QString> deleteRefusal(int localRow) const;
    // The question before a delete: one woman, or every listed woman.
    QString deleteQuestion(int localRow) const;
    QString deleteAllQuestion() const;
    // Deletes one woman of the local list when she has no records (one transaction).
    std::optional<QString> deleteWoman(int localRow);
    struct DeleteAllReport {
        qint64 deleted = 0;
        QStringList refusals;
    };
    // Every listed woman without records, in one transaction.
    DeleteAllReport deleteListed(const RegisterProgress &progress = {});

    // --- screening histories, newest first, a line each
    static QString papHistory(db::Database &db, const QString &idNo);
    static QString viaHistory(db::Database &db, const QString &idNo);

    // --- printing and the spreadsheet
    // withHistory: "รายชื่อ+Pap,VIA"; areaNames: the chosen sub-district or district.
    std::pair<reports::Layout, reports::ReportData> printedList(bool withHistory, const QString &areaName,
                                                               const QDateTime &printed);

private:
    PopCondition provincialCondition(const RegisterArea &area) const;
    PopCondition localCondition(const LocalSearch &search) const;
    QList<int> targetAges(bool via) const;

    Tdm &m_dm;
    PopulationListModel m_provincial;
    PopCondition m_provincialWhere;
    qint64 m_provincialCount = 0;
    bool m_provincialListed = false;
    bool m_provincialWholeProvince = false;
    LocalListModel m_local;
    LocalSearch m_lastSearch;
    RegisterCounts m_counts;
};

} // namespace tavek
