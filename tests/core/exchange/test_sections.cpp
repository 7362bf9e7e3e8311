/*
 * Checks the exchange section layouts against the database catalogue, and how file names map to
 * data sets. Each layout lists its fields with name, type, width and a derived flag. Non-derived
 * fields must be columns of the layout's table, with a matching type. The remaining tests cover
 * building exchange file names, finding picture folders beside a file, and typed values in
 * TransferTable cells.
 */
#include "core/db/catalogue.h"
#include "core/exchange/sections.h"
#include "core/exchange/values.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tavek;
using namespace tavek::exchange;

TEST(Sections, EverySectionHasItsColumnCountAndNoNameTwice)
{
    // Expected field count of each section; the layout list must hold these eleven and no more.
    const std::pair<const char *, int> counts[] = {
        {"PAP_TRAN", 100}, {"PAP_TR", 12}, {"PAP_TR_FU", 12}, {"PAP_LAB", 67}, {"PAP_LAB_SUB", 7},
        {"PAP_ACTIVITY", 52}, {"POP_TRAN", 32}, {"VIA_TRAN", 134}, {"VIA_TR", 6}, {"CPL_MAS", 93},
        {"CPL_TRAN", 10},
    };
    EXPECT_EQ(sectionLayouts().size(), std::size(counts));
    for (const auto &[name, count] : counts) {
        const SectionLayout *layout = findSectionLayout(QString::fromLatin1(name));
        ASSERT_NE(layout, nullptr) << name;
        EXPECT_EQ(int(layout->fields->size()), count) << name;
        QSet<QString> seen;
        for (const Field &f : *layout->fields) {
            // Names are compared upper-cased, so two fields that differ only in case count as a
            // repeat.
            EXPECT_FALSE(seen.contains(QString::fromLatin1(f.name).toUpper())) << name << "." << f.name;
            seen.insert(QString::fromLatin1(f.name).toUpper());
            // A field has a width exactly when it is text; other types must have width 0.
            EXPECT_EQ(f.type == FieldType::Text, f.width > 0) << name << "." << f.name;
        }
    }
    // PAP_TR_FU shares the same field list object as PAP_TR, so the pointers are equal.
    EXPECT_EQ(sectionLayout(Section::PapTrFu).fields, sectionLayout(Section::PapTr).fields);
    EXPECT_EQ(findSectionLayout(u"pap_tr"), nullptr); // names are exact
}

// The columns that are not derived are the database's own: the section's
// name is a column of its table, and a typed value has the same kind there.
TEST(Sections, StoredColumnsAreColumnsOfTheirTableAndDerivedOnesAreNot)
{
    for (const SectionLayout &layout : sectionLayouts()) {
        const db::Table *table = db::findTable(QString::fromLatin1(layout.table));
        ASSERT_NE(table, nullptr) << layout.name;
        for (const Field &f : *layout.fields) {
            const db::Column *c = table->column(QString::fromLatin1(f.name));
            // Derived fields are computed for the file and must not exist as columns of the table.
            if (f.derived) {
                EXPECT_EQ(c, nullptr) << layout.name << "." << f.name << " is a database column";
                continue;
            }
            ASSERT_NE(c, nullptr) << layout.name << "." << f.name << " is not a column of " << layout.table;
            switch (f.type) {
            case FieldType::Text: // text may carry any value as text
                break;
            case FieldType::DateTime:
            case FieldType::Date:
                EXPECT_EQ(c->type, db::ColumnType::DateTime) << layout.name << "." << f.name;
                break;
            case FieldType::Number:
                EXPECT_EQ(c->type, db::ColumnType::Number) << layout.name << "." << f.name;
                break;
            case FieldType::Integer:
                EXPECT_EQ(c->type, db::ColumnType::Integer) << layout.name << "." << f.name;
                break;
            }
        }
    }
}

TEST(Sections, DataSetsAreToldByTheFileNamesFirstLetter)
{
    // The first letter picks the data set; the lower-case l name shows the letter and the
    // extension are read regardless of case.
    const std::pair<const char *, DataSet> files[] = {
        {"P07001-1003051407.Tavek10", DataSet::Pap},        {"C07001-07002-1003051407.Tavek10", DataSet::Cytology},
        {"R07001-1003051407.Tavek10", DataSet::Referral},   {"F07001-1003051407.Tavek10", DataSet::FollowUp},
        {"T07001-1003051407.Tavek10", DataSet::Treatment},  {"V07001-1003051407.Tavek10", DataSet::Via},
        {"O07001-1003051407.Tavek10", DataSet::Population}, {"l07001-1003051407.tavek10", DataSet::Colposcopy},
    };
    for (const auto &[name, set] : files) {
        const DataSetInfo *info = dataSetOfFile(QString::fromLatin1(name));
        ASSERT_NE(info, nullptr) << name;
        EXPECT_EQ(info->set, set) << name;
    }
    // An unknown letter and an empty name both give no data set.
    EXPECT_EQ(dataSetOfFile(u"X07001-1003051407.Tavek10"), nullptr);
    EXPECT_EQ(dataSetOfFile(u""), nullptr);
    // A referral carries the activity, its treatment lines and the woman's history.
    EXPECT_EQ(dataSetInfo(DataSet::Referral).sections,
              (std::vector<Section>{Section::PapActivity, Section::PapTrFu, Section::PapTran, Section::PapTr,
                                    Section::PapLab, Section::PapLabSub, Section::ViaTran, Section::ViaTr}));
}

TEST(Sections, FileNamesCarryLetterUnitsAndExportMinute)
{
    // 14:07:59 appears as 1407 in the names below, so the seconds are dropped.
    const QDateTime when(QDate(2010, 3, 5), QTime(14, 7, 59));
    const QString local = QStringLiteral("07001");
    const std::optional<QString> one = QStringLiteral("07002");
    const std::optional<QString> several;
    struct Case {
        DataSet set;
        std::optional<QString> source;
        const char *name;
    };
    // Pap and colposcopy files carry the source unit, or XXXXX when there are several. Cytology
    // carries the local and source units. Referral, follow-up, treatment, VIA and population files
    // carry only the local unit.
    const Case cases[] = {
        {DataSet::Pap, one, "P07002-1003051407.Tavek10"},
        {DataSet::Pap, several, "PXXXXX-1003051407.Tavek10"},
        {DataSet::Cytology, one, "C07001-07002-1003051407.Tavek10"},
        {DataSet::Cytology, several, "C07001-XXXXX-1003051407.Tavek10"},
        {DataSet::Colposcopy, one, "L07002-1003051407.Tavek10"},
        {DataSet::Colposcopy, several, "LXXXXX-1003051407.Tavek10"},
        {DataSet::Referral, one, "R07001-1003051407.Tavek10"},
        {DataSet::FollowUp, several, "F07001-1003051407.Tavek10"},
        {DataSet::Treatment, one, "T07001-1003051407.Tavek10"},
        {DataSet::Via, one, "V07001-1003051407.Tavek10"},
        {DataSet::Population, several, "O07001-1003051407.Tavek10"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(exchangeFileName(c.set, local, c.source, when), QLatin1StringView(c.name));
    // A source unit with path characters, a local unit with a space and an empty local unit are
    // all refused.
    EXPECT_THROW(exchangeFileName(DataSet::Pap, local, QStringLiteral("../x"), when), Error);
    EXPECT_THROW(exchangeFileName(DataSet::Via, QStringLiteral("07 001"), several, when), Error);
    EXPECT_THROW(exchangeFileName(DataSet::Via, QString(), several, when), Error);
}

TEST(Sections, PictureFolderIsFoundBesideTheFileWhateverItsCase)
{
    // The folder name is PIC- and the file name, with its extension cut to three letters.
    EXPECT_EQ(pictureFolderName(u"V07001-1003051407.Tavek10"), QStringLiteral("PIC-V07001-1003051407.Tav"));
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("V07001-1003051407.Tavek10"));
    // An empty result means no folder was found beside the file.
    EXPECT_TRUE(findPictureFolder(file).isEmpty());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("PIC-V07001-1003051407.Tav")));
    EXPECT_EQ(findPictureFolder(file), dir.filePath(QStringLiteral("PIC-V07001-1003051407.Tav")));
    // A file whose name differs in one digit does not match the existing folder.
    EXPECT_TRUE(findPictureFolder(dir.filePath(QStringLiteral("V07001-1003051408.Tavek10"))).isEmpty());
}

TEST(Sections, TransferTablesHoldValuesInTheirColumnsType)
{
    TransferTable t(Section::PapTran);
    const qsizetype r = t.appendRow();
    // Text given to a date-time column is parsed into a QDateTime.
    t.setValue(r, u"OBTAIN_DATE", QStringLiteral("2010-03-05 14:07:09"));
    EXPECT_EQ(t.value(r, u"OBTAIN_DATE"), QDateTime(QDate(2010, 3, 5), QTime(14, 7, 9)));
    t.setValue(r, u"AGE", QStringLiteral("34"));
    // Numeric text in AGE is stored as a double.
    EXPECT_EQ(t.value(r, u"AGE"), QVariant(34.0));
    t.setValue(r, u"CREATE_DATE", QDateTime(QDate(2010, 3, 5), QTime(14, 7, 9))); // text column
    // CREATE_DATE is a text column, so a QDateTime is stored as text in day/month/year form.
    EXPECT_EQ(t.value(r, u"CREATE_DATE"), QStringLiteral("05/03/2010 14:07:09"));
    // An empty string stores a null.
    t.setValue(r, u"TR_NO", QString());
    EXPECT_TRUE(t.value(r, u"TR_NO").isNull());
    EXPECT_THROW(t.setValue(r, u"OBTAIN_DATE", QStringLiteral("5 March")), ValueError);
    EXPECT_THROW(t.setValue(r, u"LMP_YEAR", QStringLiteral("many")), ValueError);
    EXPECT_THROW(t.setValue(r, u"NO_SUCH_COLUMN", 1), Error);
    const QStringList set = {QStringLiteral("OBTAIN_DATE"), QStringLiteral("AGE"), QStringLiteral("CREATE_DATE")};
    // Only the three columns given non-empty values are non-null; TR_NO was set to empty and stays
    // null.
    for (int c = 0; c < t.columnCount(); ++c) {
        const QString name = QString::fromLatin1(t.fields()[std::size_t(c)].name);
        EXPECT_EQ(t.value(r, c).isNull(), !set.contains(name)) << name.toStdString();
    }
}
