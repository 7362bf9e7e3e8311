#include "main/guistart.h"

#include "ui/app/ffirst.h"
#include "ui/app/fpapmain.h"
#include "ui/app/fabout.h"
#include "ui/app/fcenter2field2.h"
#include "ui/app/fselarea.h"
#include "ui/pap/finqpaptran.h"
#include "ui/pap/fpap.h"
#include "ui/pap/fpapprint.h"
#include "ui/pap/fshowpap.h"
#include "ui/population/finqname.h"
#include "ui/population/finqpop.h"
#include "ui/setup/fhoslocal.h"
#include "ui/setup/fsetlist.h"
#include "ui/setup/fsetup.h"
#include "ui/via/fvia.h"

#include <QPushButton>
#include "ui/shared/messages.h"
#include "ui/app/singleinstance.h"

#include "main/commandline.h"
#include "core/app/datamod.h"
#include "core/app/newdatabase.h"

#include "core/files/safefile.h"

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <map>
#include <memory>

namespace tavek::ui {

namespace {

const QString kErrorCaption = QStringLiteral("Tavek 2010");

void showStartError(const QString &text)
{
    ShowDlg1Button(kErrorCaption, text, QStringLiteral("Red"));
}

QString readOnlyFolderMessage(const QString &folder)
{
    return QStringLiteral("ที่เก็บข้อมูล %1 เป็นแบบอ่านอย่างเดียว โปรแกรมจึงเปิดไม่ได้: "
                          "ให้สิทธิ์เขียนแก่ Folder นี้ หรือเลือกที่เก็บข้อมูลอื่น")
        .arg(folder);
}

// The texts of a window, for a verb that has nobody to show it to.
QString windowText(const QDialog &dialog)
{
    QStringList texts{dialog.windowTitle()};
    for (const QLabel *label : dialog.findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label->text();
    for (const QPlainTextEdit *memo : dialog.findChildren<QPlainTextEdit *>())
        texts << memo->toPlainText();
    return texts.join(QStringLiteral(": "));
}

// Opens the data module; a folder without a database first asks for its province.
std::unique_ptr<Tdm> openDataModule(const DataFolder &folder, bool askProvince)
{
    try {
        return std::make_unique<Tdm>(folder.path());
    } catch (const Tdm::NoDatabase &) {
        if (!askProvince)
            throw;
    }
    TfrProvince province;
    if (runModal(province) != QDialog::Accepted)
        return nullptr;
    createDatabases(folder, province.provinceCode());
    return std::make_unique<Tdm>(folder.path());
}

} // namespace

void applyAppearance(QApplication &app)
{
    QFont font(QStringLiteral("Loma"), 10);
    font.setStyleHint(QFont::SansSerif);
    app.setFont(font);
    app.setApplicationName(QStringLiteral("Tavek 2010"));
}

int runGui(QApplication &app, const CommandLine &cl)
{
    QElapsedTimer startClock;
    startClock.start();
    applyAppearance(app);
    const DataFolder folder(DataFolder::resolve(cl.dataDir));
    if (auto message = EnsureFolder(folder.path())) {
        showStartError(*message);
        return 1;
    }

    SingleInstance instance(folder.path());
    if (!instance.acquire()) {
        if (instance.notifyRunning())
            return 0;
        // Without a running copy the lock fails when the folder cannot be written.
        showStartError(QFileInfo(folder.path()).isWritable()
                           ? QStringLiteral("โปรแกรมกำลังทำงานอยู่แล้วกับที่เก็บข้อมูล %1").arg(folder.path())
                           : readOnlyFolderMessage(folder.path()));
        return 1;
    }

    std::unique_ptr<Tdm> dm;
    try {
        dm = openDataModule(folder, true);
        if (!dm)
            return 0;
        if (!dm->isRegistered()) {
            Tfrfirst first(*dm);
            if (runModal(first) != QDialog::Accepted)
                return 0; // cancelled: nothing written, the program ends
        }
    } catch (const Error &e) {
        showStartError(e.message());
        return 1;
    }

    Tfrpapmain main(*dm);
    QObject::connect(&instance, &SingleInstance::activationRequested, &main, &Tfrpapmain::bringToFront);
    if (qEnvironmentVariableIsSet("TAVEK_QUIT_AFTER_SHOW")) {
        // Used by the start-up benchmark: report the time to a shown main window.
        QObject::connect(&main, &Tfrpapmain::firstShown, &main, [&] {
            QTimer::singleShot(0, &main, [&] {
                std::printf("main window shown after %lld ms\n", static_cast<long long>(startClock.elapsed()));
                std::fflush(stdout);
                app.quit();
            });
        });
    }
    main.showMaximized();
    return app.exec();
}

int runScreenshot(QApplication &app, const CommandLine &cl)
{
    applyAppearance(app);
    QTextStream err(stderr);
    // Nobody answers a window here: each one that would wait is told on stderr,
    // closed unanswered, and the verb ends with exit code 1.
    bool windowOpened = false;
    setModalRunner([&err, &windowOpened](QDialog &dialog) {
        err << windowText(dialog) << Qt::endl;
        windowOpened = true;
        return int(QDialog::Rejected);
    });
    const DataFolder folder(DataFolder::resolve(cl.dataDir));
    const QString name = cl.window;
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<CodeListEditor> editor;
    std::unique_ptr<StaffListEditor> staffEditor;
    // The staff and text list editors by the names of their windows.
    const std::map<QString, StaffList> staffWindows = {
        {QStringLiteral("setperform"), StaffList::Providers}, {QStringLiteral("setkeyin"), StaffList::Recorders},
        {QStringLiteral("setcyto"), StaffList::Screeners},    {QStringLiteral("setdoctor"), StaffList::Doctors},
        {QStringLiteral("setimpress"), StaffList::Impressions}, {QStringLiteral("sethistology"), StaffList::Histologies}};
    std::unique_ptr<QWidget> window;
    try {
        const QStringList needData = {QStringLiteral("main"), QStringLiteral("first"), QStringLiteral("about"),
                                      QStringLiteral("area"), QStringLiteral("codelist"), QStringLiteral("poplocal"),
                                      QStringLiteral("popprov"), QStringLiteral("popall"), QStringLiteral("namesearch"),
                                      QStringLiteral("pap"), QStringLiteral("via"), QStringLiteral("setup"),
                                      QStringLiteral("hoslocal"), QStringLiteral("paplookup"), QStringLiteral("showpap")};
        if (needData.contains(name) || staffWindows.count(name))
            dm = std::make_unique<Tdm>(folder.path());
        if (name == QLatin1String("main")) {
            auto main = std::make_unique<Tfrpapmain>(*dm);
            main->resize(1280, 800);
            window = std::move(main);
        } else if (name == QLatin1String("first")) {
            window = std::make_unique<Tfrfirst>(*dm);
        } else if (name == QLatin1String("about")) {
            window = std::make_unique<TfrAbout>(*dm);
        } else if (name == QLatin1String("area")) {
            window = std::make_unique<TfrSelArea>(dm->main(), dm->values().area_code);
        } else if (name == QLatin1String("codelist")) {
            CodeListRequest request;
            request.listType = QStringLiteral("PATENT");
            request.title = QStringLiteral("กำหนดสิทธิการรักษา");
            request.columnCaption = QStringLiteral("สิทธิการรักษา");
            editor = std::make_unique<CodeListEditor>(dm->main(), [] { return QString(); }, request);
            window = std::make_unique<TfrCenter2field2>(*editor);
        } else if (name == QLatin1String("poplocal") || name == QLatin1String("popprov") || name == QLatin1String("popall")) {
            std::unique_ptr<PopulationLookupWindow> lookup;
            if (name == QLatin1String("poplocal"))
                lookup = std::make_unique<TFrinqpop>(*dm);
            else if (name == QLatin1String("popprov"))
                lookup = std::make_unique<TFrinqpopprov>(*dm);
            else
                lookup = std::make_unique<TFrinqpopall>(*dm);
            lookup->search();
            window = std::move(lookup);
        } else if (name == QLatin1String("pap")) {
            auto pap = std::make_unique<Tfrpap>(*dm);
            pap->visit().add();
            pap->showRecord();
            pap->resize(1366, 728); // a 1366×768 screen less its task bar
            window = std::move(pap);
        } else if (name == QLatin1String("paplookup")) {
            auto lookup = std::make_unique<TFrinqpaptran>(*dm);
            lookup->allDates()->setChecked(true);
            lookup->search();
            lookup->resize(1366, 728);
            window = std::move(lookup);
        } else if (name == QLatin1String("showpap")) {
            // The latest visit, both pages.
            const QString trNo =
                dm->main().scalar(QStringLiteral("SELECT TR_NO FROM pap_tran ORDER BY OBTAIN_DATE DESC, TR_NO DESC LIMIT 1")).toString();
            if (trNo.isEmpty())
                throw Error(QStringLiteral("no Pap smear visit in %1: run tavek demo first").arg(folder.path()));
            window = std::make_unique<Tfrshowpap>(papView(*dm, trNo), Tfrshowpap::Pages::All);
        } else if (name == QLatin1String("papprint")) {
            window = std::make_unique<Tfrpapprint>();
        } else if (name == QLatin1String("via")) {
            auto via = std::make_unique<Tfrvia>(*dm);
            via->screening().add();
            via->showRecord();
            via->button(Tfrvia::TakeAbnormal)->click(); // a diagram to see
            via->setWindowState(Qt::WindowNoState); // not maximised to the offscreen platform's own screen
            via->resize(1366, 728);                 // a 1366×768 screen less its task bar
            window = std::move(via);
        } else if (name == QLatin1String("namesearch")) {
            auto search = std::make_unique<TFrinqname>(dm->main());
            search->search();
            window = std::move(search);
        } else if (name == QLatin1String("setup")) {
            window = std::make_unique<Tfrsetup>(*dm);
        } else if (name == QLatin1String("hoslocal")) {
            auto hoslocal = std::make_unique<Tfrhoslocal>(*dm);
            hoslocal->provinceList()->setCurrentIndex(hoslocal->provinceList()->findData(dm->values().area_code.left(2)));
            hoslocal->resize(1340, 720);
            window = std::move(hoslocal);
        } else if (staffWindows.count(name)) {
            staffEditor = std::make_unique<StaffListEditor>(*dm, staffWindows.at(name));
            window = std::make_unique<Tfrsetlist>(*dm, *staffEditor);
        } else if (name == QLatin1String("province")) {
            window = std::make_unique<TfrProvince>();
        } else if (name == QLatin1String("message")) {
            window = std::make_unique<TFr1button>(QStringLiteral("กำหนดค่าเริ่มต้นระบบ"),
                                                  QStringLiteral("โปรดระบุสถานพยาบาลของท่าน  จากรายการที่ให้"),
                                                  QStringLiteral("Red"));
        } else if (name == QLatin1String("question")) {
            window = std::make_unique<TFr2button>(QStringLiteral("ยืนยัน"), QStringLiteral("ต้องการลบข้อมูลนี้หรือไม่"),
                                                  QString());
        } else if (name == QLatin1String("memo")) {
            auto memo = std::make_unique<TFrmemo>();
            memo->setWindowTitle(QStringLiteral("อธิบายการสั่งพิมพ์รายงาน"));
            memo->setLines({QStringLiteral("1. เลือกรายงาน"), QStringLiteral("2. กำหนดช่วงเวลา"),
                            QStringLiteral("3. กดปุ่มพิมพ์")});
            window = std::move(memo);
        } else if (name == QLatin1String("progress")) {
            auto gauge = std::make_unique<Tfrguage>();
            gauge->setLabel(QStringLiteral("กำลังนำเข้าข้อมูล ..."));
            gauge->step(42, 100);
            window = std::move(gauge);
        } else {
            err << "unknown window " << name << "\n" << CommandLine::usage();
            return 2;
        }
    } catch (const Error &e) {
        err << e.message() << Qt::endl;
        return 1;
    }
    window->show();
    app.processEvents();
    if (windowOpened)
        return 1;
    try {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        if (!window->grab().save(&buffer, "PNG"))
            throw Error(QStringLiteral("cannot make the picture of %1").arg(name));
        files::writeFile(cl.file, png);
    } catch (const Error &e) {
        err << e.message() << Qt::endl;
        return 1;
    }
    return 0;
}

} // namespace tavek::ui
