/*
 * Turns the program's arguments into a CommandLine, meaning a verb, the values of its options and,
 * when the words do not form a command, verb Invalid with the reason; it also holds the help text.
 * Most commands go through two passes. The first loop sorts every argument into an option value or
 * a plain word and raises a flag for each option that belongs to a single verb. After the loop
 * those flags are checked against the first word, and that word then chooses the verb and how many
 * further words it takes. report and indicators bypass this and keep their options raw for their
 * own readers.
 */
#include "main/commandline.h"

#include "core/error.h"

#include <QDate>

namespace tavek {

namespace {

// Upper bound of --women, used both by the range check and in its message.
constexpr int kMostDemoWomen = 100000;

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine cl;
    QStringList words;
    // Each flag records an option owned by one verb. After the loop it is checked against the
    // first word, so a well-formed option given with another command is still refused.
    bool printOptions = false;
    bool headerGiven = false;
    bool demoOptions = false;
    bool takeGiven = false;
    bool pdfGiven = false;
    bool exportOptions = false;
    bool migrateOptions = false;
    // The option names as the user gave them, kept so the error can quote the first one that does
    // not belong.
    QStringList failsafeOptions, recallOptions, listOptions;
    // Every refusal returns through here: cl is marked Invalid with the reason, and whatever was
    // parsed so far is returned with it.
    auto invalid = [&cl](const QString &why) {
        cl.verb = Verb::Invalid;
        cl.error = why;
        return cl;
    };
    // An option's value is the next argument, unless that is missing, empty or
    // another option ("--province --data DIR" gives no province).
    auto noValueAfter = [&arguments](int i) {
        // With ["--province", "--data", "DIR"] at i = 0 the next argument starts with "--", so
        // this is true and the province is refused; "-5" does not start with "--" and counts as a
        // value.
        return i + 1 >= arguments.size() || arguments[i + 1].isEmpty() || arguments[i + 1].startsWith(QLatin1String("--"));
    };
    // `report` and `indicators` take options of their own (reportcommand.cpp
    // and indicatorscommand.cpp read them); only --data is read here.
    if (const qsizetype first = arguments.value(0) == QLatin1String("--data") ? 2 : 0;
        arguments.value(first) == QLatin1String("report") || arguments.value(first) == QLatin1String("indicators")) {
        // first is 2 only when the list opens with "--data DIR", so only "report …" or "--data DIR
        // report …" reaches this loop. Every argument except the verb is handed on in order, apart
        // from --data and its folder.
        for (int i = 0; i < arguments.size(); ++i) {
            if (i == first)
                continue;
            if (arguments[i] == QLatin1String("--data")) {
                if (noValueAfter(i))
                    return invalid(QStringLiteral("--data needs a folder"));
                // ++i consumes the folder so the loop does not read it again as a word or an
                // option.
                cl.dataDir = arguments[++i];
            } else {
                cl.reportArguments << arguments[i];
            }
        }
        cl.verb = arguments.value(first) == QLatin1String("report") ? Verb::Report : Verb::Indicators;
        return cl;
    }
    // The main loop. Options may appear anywhere among the words, and any argument that is neither
    // an option nor empty becomes a word.
    for (int i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == QLatin1String("--data")) {
            if (noValueAfter(i))
                return invalid(QStringLiteral("--data needs a folder"));
            cl.dataDir = arguments[++i];
        } else if (a.startsWith(QLatin1String("--data="))) {
            // "--data=" alone is 7 characters and names no folder; "--data=/srv/t" gives "/srv/t"
            // through mid(7).
            if (a.size() == 7)
                return invalid(QStringLiteral("--data needs a folder"));
            cl.dataDir = a.mid(7);
        } else if (a == QLatin1String("--province")) {
            if (noValueAfter(i))
                return invalid(QStringLiteral("--province needs a two-digit province code"));
            cl.province = arguments[++i];
        } else if (a == QLatin1String("--unit")) {
            if (noValueAfter(i))
                return invalid(QStringLiteral("--unit needs the code of a facility of the province"));
            cl.unit = arguments[++i];
        } else if (a == QLatin1String("--visit") || a == QLatin1String("--header") || a == QLatin1String("--pdf")
                   || a == QLatin1String("--screening") || a == QLatin1String("--reading") || a == QLatin1String("--woman")
                   || a == QLatin1String("--file")) {
            if (noValueAfter(i))
                return invalid(QStringLiteral("%1 needs a value").arg(a));
            // The chained conditional picks which field receives the value. --screening is the
            // last case because it is the only name left in the branch's test.
            const QString value = arguments[++i];
            (a == QLatin1String("--visit")    ? cl.visit
             : a == QLatin1String("--header") ? cl.header
             : a == QLatin1String("--pdf")    ? cl.pdf
             : a == QLatin1String("--reading") ? cl.reading
             : a == QLatin1String("--woman")   ? cl.woman
             : a == QLatin1String("--file")    ? cl.exportFile
                                              : cl.screening) = value;
            // --pdf also names the printed list of an import.
            printOptions |= a != QLatin1String("--pdf");
            // printOptions collects every option here except --pdf. --pdf is shared with import,
            // failsafe and recall, so it is tracked on its own and checked after the loop.
            pdfGiven |= a == QLatin1String("--pdf");
            // Print variants that take no header test this flag, not cl.header, to see whether
            // --header was given.
            headerGiven |= a == QLatin1String("--header");
        } else if (a.startsWith(QLatin1String("--days-")) || a == QLatin1String("--years")) {
            bool number = false;
            // A missing value or a failed toInt leaves number false. Together with the range
            // check, only whole numbers from 0 to 36500 pass, and for any other "--days-…" name
            // the target lookup below refuses it.
            const int value = noValueAfter(i) ? -1 : arguments[i + 1].toInt(&number);
            if (!number || value < 0 || value > 36500)
                return invalid(QStringLiteral("%1 needs a whole number of %2").arg(a, a == QLatin1String("--years") ? "years" : "days"));
            // The value is consumed only after it has been validated.
            ++i;
            // "--days-x 5" passes the number check, finds no target and is refused as an unknown
            // option.
            int *target = a == QLatin1String("--days-pap")       ? &cl.list.daysPap
                          : a == QLatin1String("--days-via")     ? &cl.list.daysVia
                          : a == QLatin1String("--days-refer")   ? &cl.list.daysRefer
                          : a == QLatin1String("--days-reading") ? &cl.list.daysReading
                          : a == QLatin1String("--years")        ? &cl.list.years
                                                                 : nullptr;
            if (!target)
                return invalid(QStringLiteral("unknown option %1").arg(shortQuote(a)));
            *target = value;
            (a == QLatin1String("--years") ? recallOptions : failsafeOptions) << a;
        } else if (a == QLatin1String("--kind") || a == QLatin1String("--as-of") || a == QLatin1String("--csv")) {
            if (noValueAfter(i))
                return invalid(QStringLiteral("%1 needs a value").arg(a));
            (a == QLatin1String("--kind") ? cl.list.kind : a == QLatin1String("--as-of") ? cl.list.asOf : cl.list.csv) = arguments[++i];
            (a == QLatin1String("--kind") ? recallOptions : listOptions) << a;
        } else if (a == QLatin1String("--take")) {
            if (noValueAfter(i))
                return invalid(QStringLiteral("--take needs a list of classes: new, edit, wrong, older"));
            cl.take = arguments[++i];
            takeGiven = true;
        } else if (a == QLatin1String("--to")) {
            if (noValueAfter(i))
                return invalid(QStringLiteral("--to needs a folder"));
            cl.to = arguments[++i];
            exportOptions = true;
        } else if (a == QLatin1String("--pap") || a == QLatin1String("--pop")) {
            if (noValueAfter(i))
                return invalid(QStringLiteral("%1 needs an Access file").arg(a));
            (a == QLatin1String("--pap") ? cl.papFile : cl.popFile) = arguments[++i];
            migrateOptions = true;
        } else if (a == QLatin1String("--all-unsent")) {
            cl.allUnsent = true;
            exportOptions = true;
        } else if (a == QLatin1String("--women")) {
            bool number = false;
            // Unlike the other options, the next argument is taken whatever it is. "--women
            // --data" fails toInt and is refused, and a missing value leaves number false.
            cl.women = i + 1 < arguments.size() ? arguments[++i].toInt(&number) : 0;
            if (!number || cl.women < 1 || cl.women > kMostDemoWomen)
                return invalid(QStringLiteral("--women needs a number of women from 1 to %1").arg(kMostDemoWomen));
            demoOptions = true;
        } else if (a == QLatin1String("--version") || a == QLatin1String("-v")) {
            // Prepending makes --version or --help win over any command word given with it; if
            // both are given, the later one ends up first. The help and version branches ignore
            // any further words, but the ownership checks after the loop still see them as the
            // first word.
            words.prepend(QStringLiteral("version"));
        } else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            words.prepend(QStringLiteral("help"));
        } else if (a.startsWith(QLatin1String("--"))) {
            return invalid(QStringLiteral("unknown option %1").arg(shortQuote(a)));
        } else if (a.isEmpty()) {
            // Where a file or a word is expected, "" names nothing.
            return invalid(QStringLiteral("an empty argument (\"\") names no file or command; give the file's name"));
        } else {
            words << a;
        }
    }

    // From here the flags are checked against the first word. A missing word gives an empty
    // value(0), so options owned by a command are refused when no command is given.
    if (printOptions && words.value(0) != QLatin1String("print"))
        return invalid(QStringLiteral("--visit, --header, --screening, --reading, --woman, --file and --pdf belong to print"));
    if (exportOptions && words.value(0) != QLatin1String("export"))
        return invalid(QStringLiteral("--to and --all-unsent belong to export"));
    if (migrateOptions && words.value(0) != QLatin1String("migrate"))
        return invalid(QStringLiteral("--pap and --pop belong to migrate"));
    if (demoOptions && words.value(0) != QLatin1String("demo"))
        return invalid(QStringLiteral("--women belongs to demo"));
    const bool listVerb = words.value(0) == QLatin1String("failsafe") || words.value(0) == QLatin1String("recall");
    // --pdf is accepted with print, import, failsafe and recall; print's own options were already
    // covered by printOptions.
    if (pdfGiven && words.value(0) != QLatin1String("print") && words.value(0) != QLatin1String("import") && !listVerb)
        return invalid(QStringLiteral("--pdf belongs to print, import, failsafe and recall"));
    if (!failsafeOptions.isEmpty() && words.value(0) != QLatin1String("failsafe"))
        return invalid(QStringLiteral("%1 belongs to failsafe").arg(failsafeOptions.first()));
    if (!recallOptions.isEmpty() && words.value(0) != QLatin1String("recall"))
        return invalid(QStringLiteral("%1 belongs to recall").arg(recallOptions.first()));
    // --as-of and --csv are allowed with either list verb.
    if (!listOptions.isEmpty() && !listVerb)
        return invalid(QStringLiteral("%1 belongs to failsafe and recall").arg(listOptions.first()));
    if (takeGiven && words.value(0) != QLatin1String("import"))
        return invalid(QStringLiteral("--take belongs to import"));
    // With no word, the program is to be opened. init is the only verb that takes --province and
    // --unit, so they are refused here.
    if (words.isEmpty()) {
        if (!cl.province.isEmpty() || !cl.unit.isEmpty())
            return invalid(QStringLiteral("--province and --unit belong to init"));
        return cl;
    }
    // The verb is removed, and the words left are its arguments.
    const QString verb = words.takeFirst();
    if (verb == QLatin1String("help")) {
        cl.verb = Verb::Help;
    } else if (verb == QLatin1String("version")) {
        cl.verb = Verb::Version;
    } else if (verb == QLatin1String("init")) {
        if (!words.isEmpty())
            return invalid(QStringLiteral("init takes no argument besides --province NN [--unit CODE]"));
        if (cl.province.isEmpty())
            return invalid(QStringLiteral("init needs --province NN"));
        cl.verb = Verb::Init;
        // init returns here so the closing --province/--unit check does not refuse its own
        // options.
        return cl;
    } else if (verb == QLatin1String("demo")) {
        if (!words.isEmpty())
            return invalid(QStringLiteral("usage: tavek demo [--women N] [--data DIR]"));
        cl.verb = Verb::Demo;
    } else if (verb == QLatin1String("hospitals")) {
        // Exactly "hospitals import FILE"; any other second word or count shows the usage.
        if (words.size() != 2 || words[0] != QLatin1String("import"))
            return invalid(QStringLiteral("usage: tavek hospitals import FILE.csv"));
        cl.verb = Verb::HospitalsImport;
        cl.file = words[1];
        return cl;
    } else if (verb == QLatin1String("import")) {
        if (words.size() != 1)
            return invalid(QStringLiteral("usage: tavek import FILE [--take new,edit,wrong,older] [--pdf LIST.pdf]"));
        cl.verb = Verb::Import;
        cl.file = words[0];
    } else if (verb == QLatin1String("import-via")) {
        if (words.size() != 1)
            return invalid(QStringLiteral("usage: tavek import-via FILE.mdb [--data DIR]"));
        cl.verb = Verb::ImportVia;
        cl.file = words[0];
    } else if (verb == QLatin1String("migrate")) {
        // migrate takes no words, and --pap is required while --pop is optional.
        if (!words.isEmpty() || cl.papFile.isEmpty())
            return invalid(QStringLiteral("usage: tavek migrate --pap PAP.mdb [--pop POP.mdb] [--data DIR]"));
        cl.verb = Verb::Migrate;
    } else if (verb == QLatin1String("pop")) {
        if (words.size() != 2 || words[0] != QLatin1String("import"))
            return invalid(QStringLiteral("usage: tavek pop import FILE.mdb"));
        cl.verb = Verb::PopImport;
        cl.file = words[1];
    } else if (verb == QLatin1String("check")) {
        if (!words.isEmpty())
            return invalid(QStringLiteral("usage: tavek check [--data DIR]"));
        cl.verb = Verb::Check;
    } else if (verb == QLatin1String("upgrade")) {
        if (!words.isEmpty())
            return invalid(QStringLiteral("usage: tavek upgrade [--data DIR]"));
        cl.verb = Verb::Upgrade;
    } else if (verb == QLatin1String("screenshot")) {
        if (words.size() != 2)
            return invalid(QStringLiteral("usage: tavek screenshot WINDOW FILE.png"));
        cl.verb = Verb::Screenshot;
        cl.window = words[0];
        cl.file = words[1];
        return cl;
    } else if (verb == QLatin1String("exchange")) {
        // An empty list leaves what empty, so bare "exchange" falls through to the usage.
        const QString what = words.isEmpty() ? QString() : words.takeFirst();
        if (what == QLatin1String("dump") && words.size() == 1) {
            cl.verb = Verb::ExchangeDump;
            cl.file = words[0];
        } else if (what == QLatin1String("pack") && words.size() == 2) {
            cl.verb = Verb::ExchangePack;
            cl.textFile = words[0];
            cl.file = words[1];
        } else {
            return invalid(QStringLiteral("usage: tavek exchange dump FILE | tavek exchange pack TEXTFILE FILE"));
        }
    } else if (verb == QLatin1String("export")) {
        const QString usage = QStringLiteral("usage: tavek export SET [--all-unsent] --to DIR (SET: P, C, R, F, T, V, O or L)");
        if (words.size() != 1 || cl.to.isEmpty())
            return invalid(usage);
        // Upper-casing makes "v" and "V" the same set. The size test is needed because contains()
        // would also accept "" or a run such as "PC".
        const QString letter = words[0].toUpper();
        if (letter.size() != 1 || !QStringLiteral("PCRFTVOL").contains(letter))
            return invalid(QStringLiteral("unknown data set %1; ").arg(shortQuote(words[0])) + usage);
        cl.verb = Verb::Export;
        cl.dataSet = letter;
    } else if (verb == QLatin1String("failsafe") || verb == QLatin1String("recall")) {
        const bool failsafe = verb == QLatin1String("failsafe");
        const QString usage = failsafe ? QStringLiteral("usage: tavek failsafe [--days-pap N --days-via N --days-refer N --days-reading N]"
                                                        " [--as-of DATE] (--csv FILE | --pdf FILE)")
                                       : QStringLiteral("usage: tavek recall [--kind pap|via|any] [--years N] [--as-of DATE]"
                                                        " (--csv FILE | --pdf FILE)");
        // When csv and pdf are both empty or both given, the two sides are equal, so exactly one
        // output file is required.
        if (!words.isEmpty() || cl.list.csv.isEmpty() == cl.pdf.isEmpty())
            return invalid(usage);
        // The date is checked only when given, and a day that does not exist fails isValid.
        if (!cl.list.asOf.isEmpty() && !QDate::fromString(cl.list.asOf, Qt::ISODate).isValid())
            return invalid(QStringLiteral("--as-of needs a date as yyyy-mm-dd; ") + usage);
        // This test also runs for failsafe, where --kind cannot be given, so it sees whatever
        // value list.kind holds there.
        if (cl.list.kind != QLatin1String("any") && cl.list.kind != QLatin1String("pap") && cl.list.kind != QLatin1String("via"))
            return invalid(QStringLiteral("--kind is pap, via or any; ") + usage);
        // The loop allowed 0 to 36500; this narrows --years to at least 1.
        if (cl.list.years == 0)
            return invalid(QStringLiteral("--years needs at least 1; ") + usage);
        cl.verb = failsafe ? Verb::Failsafe : Verb::Recall;
    } else if (verb == QLatin1String("print")) {
        const QString usage = QStringLiteral("usage: tavek print request [--visit TR_NO] [--header programme|unit] --pdf FILE"
                                             " | tavek print via --screening TR_NO --pdf FILE"
                                             " | tavek print cytology --reading TRAN_NO [--header programme|unit] --pdf FILE"
                                             " | tavek print colposcopy --visit TR_NO --pdf FILE"
                                             " | tavek print history --woman ID_NO --pdf FILE | tavek print received --pdf FILE"
                                             " | tavek print export --file NAME --pdf FILE");
        // what stays empty unless exactly one word follows print, so "print" alone or with two
        // words shows the usage. Every variant needs --pdf.
        const QString what = words.size() == 1 ? words[0] : QString();
        if (cl.pdf.isEmpty())
            return invalid(usage);
        if (what == QLatin1String("request")) {
            // request takes --visit or none, and its header must be programme or unit.
            if (!cl.screening.isEmpty() || !cl.reading.isEmpty() || (cl.header != QLatin1String("programme") && cl.header != QLatin1String("unit")))
                return invalid(usage);
            cl.verb = Verb::PrintRequest;
        } else if (what == QLatin1String("via")) {
            if (cl.screening.isEmpty() || !cl.visit.isEmpty() || !cl.reading.isEmpty() || headerGiven)
                return invalid(usage);
            cl.verb = Verb::PrintVia;
        } else if (what == QLatin1String("cytology")) {
            if (cl.reading.isEmpty() || !cl.visit.isEmpty() || !cl.screening.isEmpty()
                || (cl.header != QLatin1String("programme") && cl.header != QLatin1String("unit")))
                return invalid(usage);
            cl.verb = Verb::PrintCytology;
        } else if (what == QLatin1String("history") || what == QLatin1String("received")) {
            const bool history = what == QLatin1String("history");
            // history needs --woman and received refuses it. "print received --woman X" makes both
            // sides false, so they are equal and the command is refused.
            if (cl.woman.isEmpty() == history || !cl.visit.isEmpty() || !cl.screening.isEmpty() || !cl.reading.isEmpty() || headerGiven)
                return invalid(usage);
            cl.verb = history ? Verb::PrintHistory : Verb::PrintReceived;
        } else if (what == QLatin1String("export")) {
            if (cl.exportFile.isEmpty() || !cl.visit.isEmpty() || !cl.screening.isEmpty() || !cl.reading.isEmpty()
                || !cl.woman.isEmpty() || headerGiven)
                return invalid(usage);
            cl.verb = Verb::PrintExport;
        } else if (what == QLatin1String("colposcopy")) {
            if (cl.visit.isEmpty() || !cl.screening.isEmpty() || !cl.reading.isEmpty() || headerGiven)
                return invalid(usage);
            cl.verb = Verb::PrintColposcopy;
        } else {
            return invalid(usage);
        }
    } else {
        return invalid(QStringLiteral("unknown command %1").arg(shortQuote(verb)));
    }

    // Every verb that reaches this point refuses --province and --unit, which belong to init.
    if (!cl.province.isEmpty() || !cl.unit.isEmpty())
        return invalid(QStringLiteral("--province and --unit belong to init"));
    return cl;
}

// A fixed text that lists the verbs parse accepts. The WINDOW names appear only here: parse stores
// the window word without checking it.
QString CommandLine::usage()
{
    return QStringLiteral(
        "Usage:\n"
        "  tavek [--data DIR]                          open the program\n"
        "  tavek --version                             print the version\n"
        "  tavek --help                                print this help\n"
        "  tavek init --province NN [--unit CODE] [--data DIR]\n"
        "                                              create the databases of a new data folder; with\n"
        "                                              --unit, register that facility of the province's\n"
        "                                              list as the unit (as the first start does)\n"
        "  tavek demo [--women N] [--data DIR]         fill a data folder without visits as a hospital in use:\n"
        "                                              N women (60) in the local register, visits of half of them\n"
        "  tavek hospitals import FILE.csv [--data DIR]\n"
        "                                              replace the facility list by a national list\n"
        "  tavek pop import FILE.mdb [--data DIR]      replace the provincial register by a delivered pop.mdb\n"
        "  tavek import-via FILE.mdb [--data DIR]      copy the screenings of the outside VIA system (ORAM)\n"
        "                                              into the VIA register, with its providers as\n"
        "                                              performers; screenings already there are skipped\n"
        "  tavek migrate --pap PAP.mdb [--pop POP.mdb] [--data DIR]\n"
        "                                              move an older installation's Access databases into\n"
        "                                              a data folder without records (made for the file's\n"
        "                                              province when it has no pap.db), one transaction per\n"
        "                                              database, and print what each table brought\n"
        "  tavek upgrade [--data DIR]                  bring the databases up to date (as at start)\n"
        "  tavek check [--data DIR]                    check both databases and the register's rules (exit 1\n"
        "                                              when something is wrong; nothing is changed)\n"
        "  tavek screenshot WINDOW FILE.png [--data DIR]\n"
        "                                              render a window offscreen to a picture\n"
        "                                              (WINDOW: main, first, province, about, message,\n"
        "                                               question, memo, progress, area, codelist,\n"
        "                                               poplocal, popprov, popall, namesearch, pap, via,\n"
        "                                               paplookup, papprint, showpap, paplab,\n"
        "                                               paplablookup, paplabprint, colpol, colpolhistory,\n"
        "                                               colpolrisk, colpolfindings, colpolprocedure,\n"
        "                                               colpolremarks, colpolcytology, cplid,\n"
        "                                               papother, papotherlookup, popregister, popperson,\n"
        "                                               setup, firststart, hoslocal, setperform, setkeyin,\n"
        "                                               setcyto, setdoctor, setimpress, sethistology,\n"
        "                                               activity, history, follow, follow2, inqfu,\n"
        "                                               receiverefer, referimp, importcheck,\n"
        "                                               importcheckcyto, importcompare, export,\n"
        "                                               exportvia, inqexport, failsafe, recall, query,\n"
        "                                               queryvia, qvia, indicators)\n"
        "  tavek print request [--visit TR_NO] [--header programme|unit] --pdf FILE [--data DIR]\n"
        "                                              write the Pap smear request form of a visit (blank\n"
        "                                              without --visit) to a PDF file\n"
        "  tavek print via --screening TR_NO --pdf FILE [--data DIR]\n"
        "                                              write the VIA form of a screening to a PDF file\n"
        "  tavek print cytology --reading TRAN_NO [--header programme|unit] --pdf FILE [--data DIR]\n"
        "                                              write the cytologic report of a reading to a PDF file\n"
        "  tavek print history --woman ID_NO --pdf FILE [--data DIR]\n"
        "                                              write a woman's history of every event to a PDF file\n"
        "  tavek print received --pdf FILE [--data DIR]\n"
        "                                              write the open received referrals of the unit to a PDF file\n"
        "  tavek print colposcopy --visit TR_NO --pdf FILE [--data DIR]\n"
        "                                              write the colposcopy record of a visit to a PDF file\n"
        "  tavek failsafe [--days-pap N --days-via N --days-refer N --days-reading N] [--as-of DATE]\n"
        "                (--csv FILE | --pdf FILE) [--data DIR]\n"
        "                                              write the unit's open abnormal results, unread smears\n"
        "                                              and unanswered referrals past their days (the unit's\n"
        "                                              settings unless given), oldest first\n"
        "  tavek recall [--kind pap|via|any] [--years N] [--as-of DATE] (--csv FILE | --pdf FILE) [--data DIR]\n"
        "                                              write the women of the local register at the target\n"
        "                                              ages without a screening within N years, by village\n"
        "  tavek import FILE [--take CLASSES] [--pdf LIST.pdf] [--data DIR]\n"
        "                                              merge an exchange file into the data folder in one\n"
        "                                              transaction; CLASSES of the records that replace or\n"
        "                                              join the local ones: new, edit (the default), wrong\n"
        "                                              (another person under the same number), older (the\n"
        "                                              local record was changed later); all = new,edit;\n"
        "                                              --pdf writes the printed list of the merged records\n"
        "  tavek print export --file NAME --pdf FILE [--data DIR]\n"
        "                                              write the summary of an export file (its bare name)\n"
        "                                              to a PDF file\n"
        "  tavek export SET [--all-unsent] --to DIR [--data DIR]\n"
        "                                              export the ticked records of a data set (P, C, R, F,\n"
        "                                              T, V, O, L) into an exchange file of the data folder\n"
        "                                              and copy it (with its PIC- folder) to DIR; with\n"
        "                                              --all-unsent every record never exported is taken\n"
        "                                              too (VIA: of the unit). The first line printed is\n"
        "                                              the copy's full path\n"
        "  tavek report CODE [--page smear|lab|referral|district] [conditions] (--csv FILE | --xlsx FILE |\n"
        "               --pdf FILE [--all]) [--data DIR]\n"
        "                                              write one statistics report (or with --key VALUE the\n"
        "                                              records behind one of its rows); --pdf writes its\n"
        "                                              printed form, --all that of every row's records;\n"
        "                                              conditions:\n"
        "                                              --from/--to DATE, --report-from/--report-to DATE\n"
        "                                              (YYYY-MM-DD, the last day included), --target-only,\n"
        "                                              --unit, --sub-unit, --performer, --lab, --screener,\n"
        "                                              --cyto, --patho, --doctor, --refer-unit, --fu-unit,\n"
        "                                              --age N-M, --district ACODE, --year BE --year-kind B|Y\n"
        "                                              [--quarter N], --high, --low, --cancer, --as-of DATE;\n"
        "                                              the summary goes to FILE.summary.txt\n"
        "  tavek indicators --year BE --year-kind B|Y [--unit CODE | --district ACODE] [--as-of DATE]\n"
        "               (--csv FILE | --pdf FILE) [--data DIR]\n"
        "                                              write the programme's indicators of a year (coverage,\n"
        "                                              positivity, treatment, quality) as CSV, or printed with\n"
        "                                              their charts\n"
        "  tavek exchange dump FILE [--data DIR]       print every section and record of an exchange file\n"
        "  tavek exchange pack TEXTFILE FILE [--data DIR]\n"
        "                                              write a UTF-8 text in the section layout as an\n"
        "                                              exchange file (code page 874, locked)\n"
        "                                              (both use the key of the data folder's tavek.conf)\n"
        "\n"
        "The data folder is --data DIR, else $TAVEK_DATA, else $XDG_DATA_HOME/Tavek2010.\n");
}

} // namespace tavek
