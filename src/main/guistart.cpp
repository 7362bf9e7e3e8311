/*
 * Starts the program's windows in two ways. runGui opens the data folder for a person: it checks
 * the folder, holds a lock so one copy runs per folder, opens the data module (asking for a
 * province when the folder has no database), runs the first registration when needed and shows the
 * maximised main window until the event loop ends. runScreenshot builds a single window named on
 * the command line over the same folder, with modal dialogs answered automatically, and saves its
 * picture as a PNG file. Both call applyAppearance first, and the helpers above them give the
 * start errors and the opening of the data module.
 */
#include "main/guistart.h"

#include "ui/app/ffirst.h"
#include "ui/app/newdatabasewindow.h"
#include "core/followup/followrecord.h"
#include "ui/entry/windowservices.h"
#include "ui/followup/factivity.h"
#include "ui/followup/followuplookupwindow.h"
#include "ui/followup/ffollow2.h"
#include "ui/followup/freceiverefer.h"
#include "ui/followup/referralimportwindow.h"
#include "ui/followup/ffailsafe.h"
#include "ui/app/fpapmain.h"
#include "ui/app/aboutwindow.h"
#include "ui/pickers/codelisteditorwindow.h"
#include "ui/pickers/areapickerwindow.h"
#include "ui/cytology/cytologylookupwindow.h"
#include "ui/cytology/fpaplab.h"
#include "ui/pap/paplookupwindow.h"
#include "ui/pap/fpap.h"
#include "ui/pap/requestformwindow.h"
#include "ui/pap/papviewwindow.h"
#include "ui/pap/smearelsewherelookupwindow.h"
#include "ui/pap/fpapOTH.h"
#include "ui/population/fpop.h"
#include "ui/population/fpoplocal.h"
#include "ui/population/namesearchwindow.h"
#include "ui/population/populationlookupwindow.h"
#include "ui/export/fexport.h"
#include "ui/export/exportlogwindow.h"
#include "ui/setup/facilitylistwindow.h"
#include "ui/setup/setuplisteditorwindow.h"
#include "ui/setup/firststartwindow.h"
#include "core/setup/firststart.h"
#include "ui/setup/fsetup.h"
#include "ui/via/fvia.h"
#include "ui/statistics/fquery.h"
#include "ui/statistics/fqvia.h"
#include "ui/indicators/indicatorswindow.h"
#include "core/statistics/reportcatalogue.h"
#include "ui/colposcopy/fcolpol.h"
#include "ui/colposcopy/colposcopylookupwindow.h"
#include "ui/import/importcheckwindow.h"
#include "ui/import/importcomparewindow.h"
#include "main/demoimport.h"
#include "core/import/exchangeimport.h"
#include "core/import/importlist.h"
#include <QTemporaryDir>

#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include "ui/db/thaidateedit.h"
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
#include <QRadioButton>
#include <QTextStream>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>

#include <cstdio>
#include <map>
#include <memory>

namespace tavek::ui {

namespace {

// The caption of every start error shown by showStartError.
const QString kErrorCaption = QStringLiteral("Tavek 2010");

// A one-button dialog in red, used for each failure that ends the start with exit code 1.
void showStartError(const QString &text)
{
    ShowDlg1Button(kErrorCaption, text, QStringLiteral("Red"));
}

// Used when the lock cannot be taken, no running copy answers and the folder is not writable.
QString readOnlyFolderMessage(const QString &folder)
{
    return QStringLiteral("ที่เก็บข้อมูล %1 เป็นแบบอ่านอย่างเดียว โปรแกรมจึงเปิดไม่ได้: "
                          "ให้สิทธิ์เขียนแก่ Folder นี้ หรือเลือกที่เก็บข้อมูลอื่น")
        .arg(folder);
}

// The texts of a window, for a verb that has nobody to show it to.
QString windowText(const QDialog &dialog)
{
    // The title comes first, then each non-empty label, then the text of each memo, all joined by
    // ": ". For example, title "A", label "B" and a memo holding "C" give "A: B: C".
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
    // Only Tdm::NoDatabase is caught here; any other error from opening goes up to the caller.
    try {
        return std::make_unique<Tdm>(folder.path());
    } catch (const Tdm::NoDatabase &) {
        // When asking is off, the missing database is reported to the caller as it was thrown.
        if (!askProvince)
            throw;
    }
    // A cancelled province window returns nullptr, which runGui treats as a quiet exit with code
    // 0.
    TfrProvince province;
    if (runModal(province) != QDialog::Accepted)
        return nullptr;
    // The databases are made with the chosen province and then opened again; a failure on this
    // second opening is not caught here.
    createDatabases(folder, province.provinceCode());
    return std::make_unique<Tdm>(folder.path());
}

} // namespace

void applyAppearance(QApplication &app)
{
    // The sans-serif style hint is what Qt matches on when the named font is not installed.
    QFont font(QStringLiteral("Loma"), 10);
    font.setStyleHint(QFont::SansSerif);
    app.setFont(font);
    app.setApplicationName(QStringLiteral("Tavek 2010"));
}

int runGui(QApplication &app, const CommandLine &cl)
{
    // Started before any check, so the benchmark time includes the folder checks, the lock and the
    // opening of the data module.
    QElapsedTimer startClock;
    startClock.start();
    applyAppearance(app);
    const DataFolder folder(DataFolder::resolve(cl.dataDir));
    // EnsureFolder gives a message only when the folder cannot be used; then nothing else is
    // tried.
    if (auto message = EnsureFolder(folder.path())) {
        showStartError(*message);
        return 1;
    }

    // The lock belongs to the folder's path and lives until runGui returns. The main window's
    // connection to it below relies on that.
    SingleInstance instance(folder.path());
    if (!instance.acquire()) {
        // Another copy that was told to come forward makes this start a success with nothing
        // shown.
        if (instance.notifyRunning())
            return 0;
        // Without a running copy the lock fails when the folder cannot be written.
        showStartError(QFileInfo(folder.path()).isWritable()
                           ? QStringLiteral("โปรแกรมกำลังทำงานอยู่แล้วกับที่เก็บข้อมูล %1").arg(folder.path())
                           : readOnlyFolderMessage(folder.path()));
        return 1;
    }

    std::unique_ptr<Tdm> dm;
    bool registeredNow = false;
    try {
        // A null module means the province was not chosen; the program ends with nothing written.
        dm = openDataModule(folder, true);
        if (!dm)
            return 0;
        // Only an unregistered unit passes through the first window, and only its acceptance sets
        // registeredNow.
        if (!dm->isRegistered()) {
            Tfrfirst first(*dm);
            if (runModal(first) != QDialog::Accepted)
                return 0; // cancelled: nothing written, the program ends
            registeredNow = true;
        }
    } catch (const Error &e) {
        showStartError(e.message());
        return 1;
    }

    // dm is declared before main, so the data module outlives the main window.
    Tfrpapmain main(*dm);
    // The checklist after registering here, and at the start of a new
    // installation whose unit was registered by `tavek init --unit`, until the
    // unit is ready or its register holds a record.
    bool checklist = registeredNow;
    if (!checklist) {
        try {
            // Asked only when the unit was not registered in this start.
            checklist = FirstStartChecklist(*dm).dueAtStart();
        } catch (const Error &) {
            // An older schema not yet upgraded: the checklist waits for the next start.
        }
    }
    if (checklist)
        main.openChecklistWhenShown();
    // A second start on the same folder raises this window instead of opening another.
    QObject::connect(&instance, &SingleInstance::activationRequested, &main, &Tfrpapmain::bringToFront);
    // Only the environment variable being set matters, not its value.
    if (qEnvironmentVariableIsSet("TAVEK_QUIT_AFTER_SHOW")) {
        // Used by the start-up benchmark: report the time to a shown main window.
        QObject::connect(&main, &Tfrpapmain::firstShown, &main, [&] {
            // The quit is posted to the event loop as a separate step instead of being made inside
            // the firstShown signal, and the time is flushed so a reading process sees it before
            // exit.
            QTimer::singleShot(0, &main, [&] {
                std::printf("main window shown after %lld ms\n", static_cast<long long>(startClock.elapsed()));
                std::fflush(stdout);
                app.quit();
            });
        });
    }
    // The exit code of the event loop is the program's exit code.
    main.showMaximized();
    return app.exec();
}

namespace {
// The screen every picture is made for, less its task bar.
constexpr QSize kScreenshotScreen(1366, 728);
} // namespace

int runScreenshot(QApplication &app, const CommandLine &cl)
{
    applyAppearance(app);
    linkWindows();
    QTextStream err(stderr);
    // Nobody answers a window here: each one that would wait is told on stderr,
    // closed unanswered, and the verb ends with exit code 1.
    bool windowOpened = false;
    // Every modal dialog opened while the window is built or shown returns Rejected at once.
    // windowOpened is read after processEvents, so a dialog prevents the picture.
    setModalRunner([&err, &windowOpened](QDialog &dialog) {
        err << windowText(dialog) << Qt::endl;
        windowOpened = true;
        return int(QDialog::Rejected);
    });
    const DataFolder folder(DataFolder::resolve(cl.dataDir));
    const QString name = cl.window;
    // These owners are declared before window, so window is destroyed first and never outlives the
    // data module, editors, follow-up record or import file it was given.
    std::unique_ptr<Tdm> dm;
    std::unique_ptr<CodeListEditor> editor;
    std::unique_ptr<StaffListEditor> staffEditor;
    std::unique_ptr<ui::WindowServices> followServices;
    std::unique_ptr<FollowRecord> followRecord;
    const QStringList followWindows = {QStringLiteral("activity"), QStringLiteral("history"), QStringLiteral("follow"),
                                       QStringLiteral("follow2"), QStringLiteral("inqfu"), QStringLiteral("receiverefer"),
                                       QStringLiteral("referimp")};
    // The staff and text list editors by the names of their windows.
    const std::map<QString, StaffList> staffWindows = {
        {QStringLiteral("setperform"), StaffList::Providers}, {QStringLiteral("setkeyin"), StaffList::Recorders},
        {QStringLiteral("setcyto"), StaffList::Screeners},    {QStringLiteral("setdoctor"), StaffList::Doctors},
        {QStringLiteral("setimpress"), StaffList::Impressions}, {QStringLiteral("sethistology"), StaffList::Histologies}};
    // The colposcopy window by its pages.
    const std::map<QString, Tfrcolpol::Page> colposcopyPages = {
        {QStringLiteral("colpol"), Tfrcolpol::ReferPage},          {QStringLiteral("colpolhistory"), Tfrcolpol::HistoryPage},
        {QStringLiteral("colpolrisk"), Tfrcolpol::RiskPage},       {QStringLiteral("colpolfindings"), Tfrcolpol::ColposcopyPage},
        {QStringLiteral("colpolprocedure"), Tfrcolpol::ProcedurePage}, {QStringLiteral("colpolremarks"), Tfrcolpol::RemarksPage},
        {QStringLiteral("colpolcytology"), Tfrcolpol::CytologyPage}};
    // The import's windows read a file made from the folder's own records.
    const QStringList importWindows = {QStringLiteral("importcheck"), QStringLiteral("importcheckcyto"), QStringLiteral("importcompare")};
    // Removed with its contents when runScreenshot returns, after the import windows that read the
    // file in it.
    QTemporaryDir importFolder;
    std::unique_ptr<import::ExchangeImport> importFile;
    std::unique_ptr<QWidget> window;
    try {
        const QStringList needData = {QStringLiteral("main"), QStringLiteral("first"), QStringLiteral("about"),
                                      QStringLiteral("area"), QStringLiteral("codelist"), QStringLiteral("poplocal"),
                                      QStringLiteral("popprov"), QStringLiteral("popall"), QStringLiteral("namesearch"),
                                      QStringLiteral("pap"), QStringLiteral("via"), QStringLiteral("setup"), QStringLiteral("firststart"),
                                      QStringLiteral("hoslocal"), QStringLiteral("paplookup"), QStringLiteral("showpap"),
                                      QStringLiteral("paplab"), QStringLiteral("paplablookup"),
                                      QStringLiteral("papother"), QStringLiteral("papotherlookup"),
                                      QStringLiteral("popregister"), QStringLiteral("popperson"), QStringLiteral("export"),
                                      QStringLiteral("exportvia"), QStringLiteral("inqexport"), QStringLiteral("failsafe"),
                                      QStringLiteral("recall"), QStringLiteral("query"), QStringLiteral("queryvia"),
                                      QStringLiteral("qvia"), QStringLiteral("indicators")};
        // The data module is opened only for windows that read the folder. paplabprint, papprint,
        // province, message, question, memo, progress and unknown names get none.
        if (needData.contains(name) || staffWindows.count(name) || colposcopyPages.count(name) || name == QLatin1String("cplid")
            || followWindows.contains(name) || importWindows.contains(name))
            dm = std::make_unique<Tdm>(folder.path());
        if (name == QLatin1String("main")) {
            auto main = std::make_unique<Tfrpapmain>(*dm);
            // Undone below, where maximised windows are resized to kScreenshotScreen.
            main->setWindowState(Qt::WindowMaximized); // as the program shows it
            window = std::move(main);
        } else if (name == QLatin1String("failsafe") || name == QLatin1String("recall")) {
            window = std::make_unique<ui::Tfrfailsafe>(
                *dm, name == QLatin1String("failsafe") ? ui::Tfrfailsafe::List::Failsafe : ui::Tfrfailsafe::List::Recall);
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
            // Lookups are searched before the grab, so the picture shows a filled list.
            lookup->search();
            window = std::move(lookup);
        } else if (name == QLatin1String("pap")) {
            auto pap = std::make_unique<Tfrpap>(*dm);
            pap->visit().add();
            pap->showRecord();
            window = std::move(pap);
        } else if (name == QLatin1String("paplookup")) {
            auto lookup = std::make_unique<TFrinqpaptran>(*dm);
            lookup->allDates()->setChecked(true);
            lookup->search();
            window = std::move(lookup);
        } else if (name == QLatin1String("papother")) {
            // The latest smear taken elsewhere, or a new one.
            auto other = std::make_unique<TfrpapOTH>(*dm);
            const QString trNo =
                dm->main().scalar(QStringLiteral("SELECT TR_NO FROM pap2_tran ORDER BY OBTAIN_DATE DESC, TR_NO DESC LIMIT 1")).toString();
            // A blank smear is shown when the table is empty or the latest smear does not load.
            if (trNo.isEmpty() || !other->smear().load(trNo))
                other->smear().add();
            other->showRecord();
            window = std::move(other);
        } else if (name == QLatin1String("papotherlookup")) {
            auto lookup = std::make_unique<TFrinqpaptran2>(*dm);
            lookup->allDates()->setChecked(true);
            lookup->search();
            window = std::move(lookup);
        } else if (name == QLatin1String("popregister")) {
            // The district of the provincial register's first woman, and the whole local register.
            auto reg = std::make_unique<Tfrpoplocal>(*dm);
            QComboBox *district = reg->district(Tfrpoplocal::Provincial);
            // The district is the first four characters of the first row's LAW_AREA_CODE.
            const QString first = dm->pop().scalar(QStringLiteral("SELECT substr(LAW_AREA_CODE, 1, 4) FROM pop_tran LIMIT 1")).toString();
            // findData gives -1 when the district is not in the list, and max turns that into 1.
            // Index 0 is never chosen: a found index 0 also becomes 1.
            district->setCurrentIndex(std::max(1, district->findData(first)));
            reg->searchProvince();
            reg->searchLocal();
            window = std::move(reg);
        } else if (name == QLatin1String("popperson")) {
            // A dead woman of the register, being edited.
            auto person = std::make_unique<TFRPOP>(*dm);
            const QString popNo = dm->main()
                                      .scalar(QStringLiteral("SELECT POP_NO FROM pop_tran ORDER BY DEAD_FLAG = 'Y' DESC, rowid LIMIT 1"))
                                      .toString();
            // A blank person is added when the register is empty or the record cannot be opened
            // for editing.
            if (popNo.isEmpty() || !person->openForEdit(popNo))
                person->person().add();
            person->showRecord();
            window = std::move(person);
        } else if (name == QLatin1String("showpap")) {
            // The latest visit, both pages.
            const QString trNo =
                dm->main().scalar(QStringLiteral("SELECT TR_NO FROM pap_tran ORDER BY OBTAIN_DATE DESC, TR_NO DESC LIMIT 1")).toString();
            // The Error is caught below, so the verb ends with code 1 and the message on stderr.
            if (trNo.isEmpty())
                throw Error(QStringLiteral("no Pap smear visit in %1: run tavek demo first").arg(folder.path()));
            window = std::make_unique<Tfrshowpap>(papView(*dm, trNo), Tfrshowpap::Pages::All);
        } else if (name == QLatin1String("paplab")) {
            // The latest abnormal reading, else the latest smear.
            const QString trNo = dm->main()
                                     .scalar(QStringLiteral("SELECT pap_tran.TR_NO FROM pap_tran LEFT JOIN pap_lab ON pap_lab.TR_NO = pap_tran.TR_NO "
                                                            "ORDER BY pap_lab.POS_NEG = '2' DESC, pap_tran.OBTAIN_DATE DESC LIMIT 1"))
                                     .toString();
            if (trNo.isEmpty())
                throw Error(QStringLiteral("no Pap smear visit in %1: run tavek demo first").arg(folder.path()));
            auto lab = std::make_unique<Tfrpaplab>(*dm);
            lab->openSmear(trNo);
            // The reading is put in edit mode before showRecord, so the picture shows it being
            // edited.
            lab->reading().edit();
            lab->showRecord();
            window = std::move(lab);
        } else if (name == QLatin1String("paplablookup")) {
            auto lookup = std::make_unique<TFrinqpaplab>(*dm);
            lookup->allDates()->setChecked(true);
            lookup->allDates(true)->setChecked(true);
            lookup->search();
            window = std::move(lookup);
        } else if (name == QLatin1String("paplabprint")) {
            window = std::make_unique<Tfrpapprint>(nullptr, QStringLiteral("พิมพ์ Cytologic Report"));
        } else if (name == QLatin1String("papprint")) {
            window = std::make_unique<Tfrpapprint>();
        } else if (name == QLatin1String("via")) {
            auto via = std::make_unique<Tfrvia>(*dm);
            via->screening().add();
            via->showRecord();
            via->button(Tfrvia::TakeAbnormal)->click(); // a diagram to see
            window = std::move(via);
        } else if (followWindows.contains(name)) {
            // The woman with the most events, and her latest referral or follow-up.
            const QString idNo = dm->main()
                                     .scalar(QStringLiteral("SELECT ID_NO FROM pap_activity WHERE IFNULL(ID_NO, '') <> '' "
                                                            "GROUP BY ID_NO ORDER BY COUNT(*) DESC, ID_NO LIMIT 1"))
                                     .toString();
            if (name == QLatin1String("activity") || name == QLatin1String("history")) {
                // Only activity and history need the woman; the other follow-up windows pick their
                // own records.
                if (idNo.isEmpty())
                    throw Error(QStringLiteral("no referral in %1: run tavek demo first").arg(folder.path()));
                if (name == QLatin1String("history")) {
                    window = std::make_unique<ui::Tfrhistory>(*dm, idNo);
                } else {
                    auto activity = std::make_unique<ui::Tfractivity>(*dm);
                    activity->load_name(idNo);
                    window = std::move(activity);
                }
            } else if (name == QLatin1String("follow") || name == QLatin1String("follow2")) {
                const bool sending = name == QLatin1String("follow");
                followServices = std::make_unique<ui::WindowServices>(nullptr, [](const QString &, QString *) { return 2; });
                // Kept in followRecord, outside the branch, because the entry window works on this
                // record after the branch ends.
                followRecord = std::make_unique<FollowRecord>(*dm, *followServices,
                                                              sending ? FollowRecord::Side::Sending : FollowRecord::Side::Receiving);
                // Sending takes the latest event of type F with HOS_FLAG H, receiving the latest
                // of type G. An empty TR_NO is still passed to load.
                const QString trNo = dm->main()
                                         .scalar(sending ? QStringLiteral("SELECT TR_NO FROM pap_activity WHERE FOLLOW_TYPE = 'F' "
                                                                          "AND HOS_FLAG = 'H' ORDER BY TR_DATE DESC LIMIT 1")
                                                         : QStringLiteral("SELECT TR_NO FROM pap_activity WHERE FOLLOW_TYPE = 'G' "
                                                                          "ORDER BY TR_DATE DESC LIMIT 1"))
                                         .toString();
                // A record that does not load or cannot be edited ends the verb with code 1.
                if (!followRecord->load(trNo) || !followRecord->edit())
                    throw Error(QStringLiteral("no follow-up in %1: run tavek demo first").arg(folder.path()));
                // Both kinds are held as Tfrfollow, so Tfrfollow2 converts to it. Only the
                // receiving window is turned to its second tab.
                std::unique_ptr<ui::Tfrfollow> entry = sending ? std::make_unique<ui::Tfrfollow>(*dm, *followRecord)
                                                               : std::make_unique<ui::Tfrfollow2>(*dm, *followRecord);
                if (!sending)
                    entry->tabs()->setCurrentIndex(1);
                window = std::move(entry);
            } else if (name == QLatin1String("inqfu")) {
                auto search = std::make_unique<ui::TFrinqfu>(*dm);
                search->allDates()->setChecked(true);
                search->search();
                window = std::move(search);
            } else if (name == QLatin1String("receiverefer")) {
                auto list = std::make_unique<ui::Tfrreceiverefer>(*dm);
                list->withClosed()->setChecked(true);
                list->range()->setChecked(false);
                // The loop ticks each radio button other than range and unticks range.
                for (QRadioButton *r : list->findChildren<QRadioButton *>())
                    r->setChecked(r != list->range());
                list->search();
                window = std::move(list);
            } else {
                auto pick = std::make_unique<ui::Tfrreferimp>(*dm);
                pick->search();
                window = std::move(pick);
            }
        } else if (colposcopyPages.count(name)) {
            auto colpol = std::make_unique<Tfrcolpol>(*dm);
            // The latest visit (with a cytology part, when one has it), else a new one.
            const QString trNo = dm->main()
                                     .scalar(QStringLiteral("SELECT TR_NO FROM cpl_mas ORDER BY CYTO_FLAG = 'Y' DESC, VISIT_DATE DESC, "
                                                            "TR_NO DESC LIMIT 1"))
                                     .toString();
            // An empty table gives a new visit. The result of load is not checked.
            if (trNo.isEmpty())
                colpol->visit().add();
            else
                colpol->visit().load(trNo);
            colpol->showRecord();
            // The map's value is the index of the page to show.
            colpol->pages()->setCurrentIndex(colposcopyPages.at(name));
            window = std::move(colpol);
        } else if (name == QLatin1String("cplid")) {
            auto lookup = std::make_unique<Tfrcplid>(*dm);
            lookup->allDates()->setChecked(true);
            lookup->search();
            window = std::move(lookup);
        } else if (importWindows.contains(name)) {
            importFile = std::make_unique<import::ExchangeImport>(*dm);
            // The file is written into the temporary folder from the folder's own records, with
            // 'P' for importcheck and 'C' for the other two windows. importFile is kept outside
            // the branch because the check window uses it.
            importFile->load(writeDemoExchangeFile(*dm, name == QLatin1String("importcheck") ? 'P' : 'C', importFolder.path()));
            if (name == QLatin1String("importcompare")) {
                // The compare window is built from the records of the file's first step.
                window = std::make_unique<Tfrcompare>(import::compareReading(dm->main(), importFile->steps().front().records, 1));
            } else {
                auto check = std::make_unique<Tfrimportcheck>(*dm, *importFile);
                // Row 1, the second row, is selected.
                check->grid()->selectRow(1);
                window = std::move(check);
            }
        } else if (name == QLatin1String("namesearch")) {
            auto search = std::make_unique<TFrinqname>(dm->main());
            search->search();
            window = std::move(search);
        } else if (name == QLatin1String("setup")) {
            window = std::make_unique<Tfrsetup>(*dm);
        } else if (name == QLatin1String("firststart")) {
            window = std::make_unique<Tfrfirststart>(*dm);
        } else if (name == QLatin1String("export") || name == QLatin1String("exportvia")) {
            // The page listed by its dates (the demonstration's records of all times).
            auto exporter = std::make_unique<ui::Tfrexport>(*dm);
            const exchange::DataSet set = name == QLatin1String("export") ? exchange::DataSet::Pap : exchange::DataSet::Via;
            exporter->showPage(set);
            ui::ExportPage *page = exporter->page(set);
            // Period index 1 with a start date of 2000-01-01 so the dated listing reaches back
            // before the demonstration's records.
            page->period()->setCurrentIndex(1);
            page->from()->setDate(QDate(2000, 1, 1));
            page->list();
            window = std::move(exporter);
        } else if (name == QLatin1String("inqexport")) {
            auto enquiry = std::make_unique<ui::Tfrinqexport>(*dm);
            // The first file in the list is made current, so the window shows its details.
            enquiry->files()->setCurrentCell(0, 0);
            window = std::move(enquiry);
        } else if (name == QLatin1String("query") || name == QLatin1String("queryvia")) {
            auto query = std::make_unique<ui::Tfrquery>(*dm);
            if (name == QLatin1String("queryvia"))
                query->kindBox()->setCurrentIndex(query->kindBox()->count() - 1);
            window = std::move(query);
        } else if (name == QLatin1String("indicators")) {
            // The year of the folder's records (the demo's screenings are of this year).
            auto shown = std::make_unique<ui::Tfrindicators>(*dm);
            shown->compute();
            shown->resize(kScreenshotScreen);
            window = std::move(shown);
        } else if (name == QLatin1String("qvia")) {
            // The VIA results of every date, the first group opened.
            auto via = std::make_unique<ui::Tfrqvia>(*dm);
            statistics::ReportConditions c;
            c.page = statistics::ReportPage::Via;
            c.code = QStringLiteral("via_list6");
            // The report is looked up by page and code, via_list6, and its pointer is dereferenced
            // without a check.
            via->via_list1_run(*statistics::findReport(c.page, c.code), c);
            via->toggleRow();
            via->resize(kScreenshotScreen);
            window = std::move(via);
        } else if (name == QLatin1String("hoslocal")) {
            auto hoslocal = std::make_unique<Tfrhoslocal>(*dm);
            // The province is the first two characters of the unit's area code.
            hoslocal->provinceList()->setCurrentIndex(hoslocal->provinceList()->findData(dm->values().area_code.left(2)));
            hoslocal->resize(1340, 720);
            window = std::move(hoslocal);
        } else if (staffWindows.count(name)) {
            // staffEditor is declared outside the try, so it outlives the list window that edits
            // through it.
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
            // Exit code 2 tells an unknown window name apart from a failure, which gives 1.
            err << "unknown window " << name << "\n" << CommandLine::usage();
            return 2;
        }
    } catch (const Error &e) {
        err << e.message() << Qt::endl;
        return 1;
    }
    // Each window at the size it opens with: one that opens maximised fills a
    // 1366×768 screen less its task bar (not the offscreen platform's own,
    // smaller screen); any other keeps its own size.
    if (window->windowState() & Qt::WindowMaximized) {
        // Without clearing the state, the window would take the offscreen platform's smaller
        // screen instead of kScreenshotScreen.
        window->setWindowState(Qt::WindowNoState);
        window->resize(kScreenshotScreen);
    }
    window->show();
    // The pending events let the window lay out and paint, and let any modal dialog it opens run
    // through the runner before windowOpened is read.
    app.processEvents();
    if (windowOpened)
        return 1;
    try {
        // The PNG is made in memory first, so cl.file is written only when encoding succeeds, and
        // in a single writeFile call.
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
