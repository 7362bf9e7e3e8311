// The window map of docs/ARCHITECTURE.md against the sources: every file it lists
// exists and declares the classes listed with it; every core partner exists;
// every window class of src/ui is listed with the file that declares it, and no
// file holds the windows of two rows.

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>

namespace {

QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

struct MapRow {
    QStringList classes;
    QString file, partner;
    QString line;
};

QStringList ticked(const QString &cell)
{
    QStringList names;
    static const QRegularExpression tick(QStringLiteral("`([^`]+)`"));
    for (auto m = tick.globalMatch(cell); m.hasNext();)
        names << m.next().captured(1);
    return names;
}

// The rows of the table under "## Window map", up to the next heading.
std::vector<MapRow> windowMap(const QString &doc)
{
    std::vector<MapRow> rows;
    const qsizetype start = doc.indexOf(QStringLiteral("\n## Window map\n"));
    if (start < 0)
        return rows;
    const qsizetype end = doc.indexOf(QStringLiteral("\n## "), start + 1);
    const QStringList lines = doc.mid(start, end < 0 ? -1 : end - start).split(u'\n');
    for (const QString &line : lines) {
        if (!line.startsWith(u'|') || line.startsWith(QStringLiteral("|---")) || line.contains(QStringLiteral("System class")))
            continue;
        const QStringList cells = line.split(u'|');
        if (cells.size() < 6)
            continue;
        MapRow row{ticked(cells[1]), ticked(cells[3]).value(0), ticked(cells[4]).value(0), line};
        rows.push_back(row);
    }
    return rows;
}

// The window classes (the system's names: Tfr…, TFr…, TFR…) each header of
// src/ui declares, by its path from the source root.
std::map<QString, QStringList> declaredWindows(const QDir &root)
{
    std::map<QString, QStringList> found;
    static const QRegularExpression declared(QStringLiteral("\\bclass\\s+(T[Ff][Rr]\\w*)(\\s+final)?\\s*:"));
    for (QDirIterator it(root.filePath(QStringLiteral("src/ui")), {QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
         it.hasNext();) {
        const QString path = it.next();
        for (auto m = declared.globalMatch(readText(path)); m.hasNext();)
            found[root.relativeFilePath(path)] << m.next().captured(1);
    }
    return found;
}

} // namespace

TEST(WindowMap, EveryListedFileDeclaresItsClassesAndEveryPartnerExists)
{
    const QDir root(QStringLiteral(TAVEK_SOURCE_DIR));
    const auto rows = windowMap(readText(root.filePath(QStringLiteral("docs/ARCHITECTURE.md"))));
    ASSERT_GE(rows.size(), 30u) << "the window map is missing or cut short";
    for (const MapRow &row : rows) {
        ASSERT_FALSE(row.classes.isEmpty()) << row.line.toStdString();
        ASSERT_TRUE(row.file.startsWith(QStringLiteral("src/ui/"))) << row.line.toStdString();
        const QString header = readText(root.filePath(row.file));
        EXPECT_FALSE(header.isEmpty()) << "no file " << row.file.toStdString();
        for (const QString &c : row.classes) {
            const QRegularExpression declared(QStringLiteral("\\bclass\\s+%1\\b(\\s+final)?\\s*[:{]").arg(c));
            EXPECT_TRUE(declared.match(header).hasMatch()) << row.file.toStdString() << " does not declare " << c.toStdString();
        }
        if (!row.partner.isEmpty()) {
            EXPECT_TRUE(QFile::exists(root.filePath(QStringLiteral("src/") + row.partner))) << "no core file " << row.partner.toStdString();
        }
    }
}

// One window per file: a file is listed in one row only (a class with its small
// variants shares the row), and every window a header declares is in that row.
TEST(WindowMap, EveryWindowIsListedInTheOneRowOfItsFile)
{
    const QDir root(QStringLiteral(TAVEK_SOURCE_DIR));
    const auto rows = windowMap(readText(root.filePath(QStringLiteral("docs/ARCHITECTURE.md"))));
    ASSERT_FALSE(rows.empty());
    std::map<QString, const MapRow *> rowOfFile;
    for (const MapRow &row : rows) {
        const auto [at, first] = rowOfFile.emplace(row.file, &row);
        EXPECT_TRUE(first) << row.file.toStdString() << " is listed in two rows:\n"
                           << at->second->line.toStdString() << "\n" << row.line.toStdString();
    }
    const auto windows = declaredWindows(root);
    ASSERT_GE(windows.size(), 30u) << "no window headers found under src/ui";
    for (const auto &[file, classes] : windows) {
        const auto row = rowOfFile.find(file);
        for (const QString &c : classes) {
            ASSERT_NE(row, rowOfFile.end()) << c.toStdString() << " of " << file.toStdString() << " is not in the window map";
            EXPECT_TRUE(row->second->classes.contains(c))
                << c.toStdString() << " of " << file.toStdString() << " is not in its row: " << row->second->line.toStdString();
        }
    }
}
