#include "core/app/newdatabase.h"

#include "core/files/safefile.h"

#include "core/app/datafolder.h"
#include "core/app/upgrade.h"
#include "core/db/database.h"
#include "core/db/referencedata.h"
#include "core/db/schema.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <functional>

namespace tavek {

namespace {

using db::Database;

// Builds a database file under a temporary name and renames it into place only
// when complete, so a failure never leaves a half-made database.
void buildFile(const QString &target, const std::function<void(Database &)> &fill)
{
    // Never over an existing name: a database (or anything else) there is kept.
    files::writeThroughTemporary(
        target,
        [&](const QString &partial) {
            Database db(partial, Database::Mode::Create);
            fill(db);
        },
        files::Target::NewRegisterFile);
}

} // namespace

std::vector<Province> provinces()
{
    std::vector<Province> result;
    for (const db::AreaRow &a : db::shippedAreas())
        if (a.isProvince())
            result.push_back({a.areaCode.left(2), a.changwat});
    return result;
}

QString generateMachineKey()
{
    static const QString alphabet =
        QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    QString key;
    for (int i = 0; i < 20; ++i)
        key += alphabet.at(QRandomGenerator::system()->bounded(alphabet.size()));
    return key;
}

void createDatabases(const DataFolder &folder, const QString &provinceCode)
{
    bool known = false;
    for (const Province &p : provinces())
        known = known || p.code == provinceCode;
    if (!known)
        throw Error(QStringLiteral("ไม่มีรหัสจังหวัด %1 (ใช้รหัสจังหวัดสองหลัก เช่น 10 กรุงเทพมหานคร)")
                        .arg(provinceCode));
    if (auto message = EnsureFolder(folder.path()))
        throw Error(*message);
    if (QFile::exists(folder.papDb()))
        throw Error(QStringLiteral("มีฐานข้อมูล %1 อยู่แล้ว จึงไม่สร้างใหม่").arg(folder.papDb()));
    // A link whose file is missing is never written through: refused before
    // anything is made.
    for (const QString &database : {folder.papDb(), folder.popDb()})
        if (const QFileInfo link(database); link.isSymLink() && !link.exists())
            throw Error(QStringLiteral("%1 เป็นลิงก์ไปยัง %2 ซึ่งไม่มีอยู่ จึงไม่สร้างฐานข้อมูล (ลบลิงก์นั้นก่อน)")
                            .arg(database, link.symLinkTarget()));
    // The pictures' folder first: a folder that cannot hold them gets no databases.
    if (auto message = EnsureFolder(folder.imageFolder()))
        throw Error(*message);

    buildFile(folder.papDb(), [&](Database &db) {
        db::createMainSchema(db);
        db::Transaction tx(db);
        db::insertAreas(db, db::shippedAreas());
        db::replaceHospitals(db, db::sampleHospitals(db::shippedAreas()));
        db.exec(QStringLiteral("INSERT INTO pap_init (AREA_CODE, MACHINE_KEY, PAP2_NO, COLPO_NO) "
                               "VALUES (?, ?, '00000000', '000000')"),
                {provinceCode, generateMachineKey()});
        for (const db::TableRows &list : db::shippedCodeLists())
            db::insertRows(db, list);
        tx.commit();
        // A new database is a current one: the upgrade's seeded rows and age bands too.
        SchemaUpgrade upgrade(db, nullptr, folder.imageFolder());
        upgrade.setBackups(false);
        const UpgradeReport report = upgrade.run();
        if (!report.completed)
            throw Error(report.error);
    });
    ensurePopulationDb(folder);
}

void ensurePopulationDb(const DataFolder &folder)
{
    if (!QFile::exists(folder.popDb()))
        buildFile(folder.popDb(), [](Database &db) { db::createPopulationSchema(db); });
}

} // namespace tavek
