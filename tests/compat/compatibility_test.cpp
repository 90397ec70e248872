// Files the program wrote before the code's names changed (tests/data/compat, see its README),
// read by today's code: the same listings, totals, settings values and texts as the program
// then read from them, and not a byte changed by reading them.
#include "app/budget_file_registry.h"
#include "app/settings_store.h"
#include "app/settings_tree.h"
#include "cli/cli_runner.h"
#include "db/application_schema.h"
#include "db/schema_checker.h"
#include "db/sqlite_database.h"
#include "i18n/translator.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace quillory {
namespace {

using test::readBytes;

QString fixture(const QString& name) {
    return QStringLiteral(QUILLORY_COMPAT_DATA "/") + name;
}

QString expectedText(const QString& name) {
    return QString::fromUtf8(readBytes(fixture(QStringLiteral("expected/") + name)));
}

// The rows of an expected-output file, split at tabs.
QList<QStringList> expectedRows(const QString& name) {
    QList<QStringList> rows;
    for (const QString& line : expectedText(name).split(u'\n', Qt::SkipEmptyParts))
        rows.append(line.split(u'\t'));
    return rows;
}

QString copyOf(const QString& name, const QString& to) {
    QDir().mkpath(QFileInfo(to).path());
    QFile::remove(to);
    EXPECT_TRUE(QFile::copy(fixture(name), to)) << to.toStdString();
    QFile::setPermissions(to, QFile::permissions(to) | QFileDevice::WriteOwner);
    return to;
}

TEST(Compatibility, TheBudgetFileReadsAsBeforeAndStaysUntouched) {
    // The settings file too, where the command line finds it: it names the registered files.
    const QString settings =
        copyOf(QStringLiteral("quillory.ini"),
               test::cliHome().path(QStringLiteral(".config/Vexmoor/quillory.ini")));
    const QString budget =
        copyOf(QStringLiteral("budget.qlyf"), test::cliHome().path(QStringLiteral("budget.qlyf")));

    // "check" lists any statement the schema check executed on opening: there must be none.
    const std::pair<QStringList, const char*> runs[] = {
        {{"check"}, "check.tsv"},
        {{"list", "--month", "2024-01"}, "list-2024-01.tsv"},
        {{"list", "--month", "2024-02"}, "list-2024-02.tsv"},
        {{"list", "--month", "2024-03"}, "list-2024-03.tsv"},
        {{"totals", "--month", "2024-01"}, "totals-2024-01.tsv"},
        {{"totals", "--month", "2024-02"}, "totals-2024-02.tsv"},
        {{"totals", "--month", "2024-03"}, "totals-2024-03.tsv"},
        {{"recurring"}, "recurring.tsv"},
        {{"categories"}, "categories.tsv"},
    };
    for (const auto& [args, expected] : runs) {
        SCOPED_TRACE(expected);
        const test::CliRun run = test::cli(args + QStringList{"--file", budget});
        EXPECT_EQ(run.code, 0) << run.err.toStdString();
        EXPECT_EQ(run.out, expectedText(QString::fromLatin1(expected)));
    }
    const test::CliRun files = test::cli({"files"});
    EXPECT_EQ(files.out, expectedText(QStringLiteral("files.tsv")));

    EXPECT_EQ(readBytes(budget), readBytes(fixture(QStringLiteral("budget.qlyf"))));
    EXPECT_EQ(readBytes(settings), readBytes(fixture(QStringLiteral("quillory.ini"))));
}

TEST(Compatibility, TheSchemaCheckFindsNothingToDo) {
    test::TempDir dir;
    const QString budget = copyOf(QStringLiteral("budget.qlyf"), dir.path("budget.qlyf"));
    SqliteDatabase db;
    db.open(budget, false);
    SchemaChecker checker(db);
    checker.performCheck(ApplicationSchema());
    EXPECT_EQ(checker.executedStatements(), QStringList());
}

TEST(Compatibility, TheSettingsFileReadsAsBeforeAndWritesBackByteForByte) {
    test::TempDir dir;
    const QString ini = copyOf(QStringLiteral("quillory.ini"), dir.path("quillory.ini"));
    SettingsStore storage;
    SettingsTree tree;
    ASSERT_TRUE(storage.assignFile(ini));
    ASSERT_TRUE(tree.assignFile(ini));

    const QString absent = QStringLiteral("<absent>");
    for (const QStringList& row : expectedRows(QStringLiteral("settings.tsv"))) {
        ASSERT_EQ(row.size(), 3) << row.join(u'\t').toStdString();
        const QString& kind = row[0];
        const QString& key = row[1];
        SCOPED_TRACE(key.toStdString());
        if (kind == u"key") {
            const QString value = storage.readString(key, absent);
            EXPECT_EQ(value, row[2]);
            if (value != absent) {
                EXPECT_TRUE(storage.writeString(key, value));
            }
        } else if (kind == u"list") {
            QStringList list;
            storage.readStringList(key, list);
            EXPECT_EQ(list.join(u'|'), row[2]);
            if (!list.isEmpty()) {
                EXPECT_TRUE(storage.writeStringList(key, list));
            }
        } else {
            EXPECT_EQ(tree.readString(key, absent), row[2]);
        }
    }
    EXPECT_EQ(readBytes(ini), readBytes(fixture(QStringLiteral("quillory.ini"))));

    // The registry, loaded and saved again, writes its entries as they were.
    test::ScriptedPrompter prompter;
    BudgetFileRegistry registry(storage, tree, prompter, dir.path());
    ASSERT_TRUE(registry.loadBudgetFiles());
    ASSERT_TRUE(registry.saveBudgetFiles());
    EXPECT_EQ(readBytes(ini), readBytes(fixture(QStringLiteral("quillory.ini"))));
}

TEST(Compatibility, TheLanguageFileGivesTheSameTextsInTheSameSections) {
    test::TempDir dir;
    copyOf(QStringLiteral("de.lng"), dir.path("de.lng"));
    i18n::Translator translator;
    translator.addLanguagePath(dir.path());
    translator.setLanguage(QStringLiteral("de"));

    // The sections and texts the file gave then, asked for again in the same order.
    QString read;
    for (const QStringList& row : expectedRows(QStringLiteral("language.tsv"))) {
        if (row[0] == u"section") {
            read += QStringLiteral("section\t") + row[1] + u'\n';
            for (const QString& line : translator.translateStrings(row[1])) {
                const i18n::TranslationLine parsed = i18n::parseTranslationLine(line);
                read += QStringLiteral("line\t%1\t%2\n").arg(parsed.id).arg(parsed.text);
            }
        } else if (row[0] == u"text") {
            const QString text = translator.text(row[1], row[2].toInt());
            read += QStringLiteral("text\t%1\t%2\t%3\n")
                        .arg(row[1], row[2], text.isNull() ? QStringLiteral("<null>") : text);
        }
    }
    EXPECT_EQ(read, expectedText(QStringLiteral("language.tsv")));

    // The translation editor saves an unchanged file as it was.
    const QByteArray bytes = readBytes(fixture(QStringLiteral("de.lng")));
    EXPECT_EQ(i18n::formatLanguageFile(i18n::splitLanguageFileLines(bytes)), bytes);
}

} // namespace
} // namespace quillory
