// A gallery of budget files that cannot be used as they are: `quillory-cli check` tells each
// its own way, exits with 1, and leaves every byte of the file as it was.

#include "db/sqlite_database.h"
#include "fault_fixture.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <unistd.h>

namespace quillory::test {
namespace {

// Truncation points and the flipped data page are counted in units of this many bytes.
constexpr qsizetype kPage = 4096;

// One damaged case. make writes the damaged file from the good bytes, message must appear in
// stderr ignoring case, and code is the expected exit code.
struct Damage {
    const char* name;
    std::function<void(const QString& file, const QByteArray& good)> make;
    const char* message; // what the user reads
    int code = 1;
    bool unprivileged = false; // run as a user without root's way past permissions
    // Left null unless set; check adds --password-stdin only for a non-null value.
    QString input = {};        // standard input, for --password-stdin
};

class DamagedFiles : public ::testing::Test {
protected:
    // A copy of the good file is given a password through the passwd command, fed on standard
    // input, which must succeed before any case runs.
    void SetUp() override {
        m_good = m_home.path("good.qlyf");
        makeRichBudgetFile(m_good);
        m_protected = m_home.path("protected.qlyf");
        ASSERT_TRUE(QFile::copy(m_good, m_protected));
        ASSERT_EQ(runChild(cliProgram(),
                           {"passwd", "--file", m_protected, "--no-backup", "--password-stdin"},
                           "\n" + kFaultPassword + "\n")
                      .code,
                  0);
        // A home the unprivileged user may write its settings in.
        m_everyone = m_home.path("everyone");
        // The home folder gains read and search rights for others, and the everyone folder is
        // opened to all. A child run under another user can then reach the case files and write
        // its settings there.
        QDir().mkpath(m_everyone);
        QFile::setPermissions(m_home.path(), QFile::permissions(m_home.path()) |
                                                 QFileDevice::ExeOther | QFileDevice::ReadOther);
        ::chmod(m_everyone.toLocal8Bit().constData(), 0777);
    }

    // Privileged cases run the CLI directly. Unprivileged ones run it through setpriv under
    // another user and group id with no supplementary groups, and point HOME and the XDG folders
    // at the everyone folder. runChild adds these values over the inherited environment.
    ChildRun check(const QString& file, const Damage& damage) {
        QStringList args{"check", "--file", file, "--no-backup"};
        if (!damage.input.isNull())
            args << "--password-stdin";
        if (!damage.unprivileged)
            return runChild(cliProgram(), args, damage.input);
        QProcessEnvironment env;
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_DOCUMENTS_DIR"})
            env.insert(name, m_everyone);
        return runChild(
            "setpriv",
            QStringList{"--reuid=65534", "--regid=65534", "--clear-groups", cliProgram()} + args,
            damage.input, env);
    }

    TempHome m_home;
    QString m_good;
    QString m_protected;
    QString m_everyone;
};

// Inverts every bit of count bytes from offset at, in a copy, so the caller's bytes stay intact.
QByteArray flipped(QByteArray bytes, qsizetype at, int count = 1) {
    for (qsizetype i = at; i < at + count; ++i)
        bytes[i] = static_cast<char>(~bytes[i]);
    return bytes;
}

TEST_F(DamagedFiles, EachGetsItsOwnMessageAndIsLeftAlone) {
    // The undamaged file must pass first, so any failure below comes from the damage. It must also
    // exceed eight pages, so half the file and its middle page lie past the first page.
    ASSERT_EQ(runChild(cliProgram(), {"check", "--file", m_good, "--no-backup"}).code, 0);
    const QByteArray good = readBytes(m_good);
    ASSERT_GT(good.size(), 8 * kPage);
    const QByteArray locked = readBytes(m_protected);

    const Damage gallery[] = {
        {"truncated to 10 bytes",
         [](const QString& f, const QByteArray& g) { writeBytes(f, g.left(10)); },
         "header is broken or cut short"},
        {"truncated inside the header",
         [](const QString& f, const QByteArray& g) { writeBytes(f, g.left(60)); },
         "header is broken or cut short"},
        {"truncated to its first page",
         [](const QString& f, const QByteArray& g) { writeBytes(f, g.left(kPage)); }, "damaged"},
        {"truncated to half",
         [](const QString& f, const QByteArray& g) { writeBytes(f, g.left(g.size() / 2)); },
         "damaged"},
        {"a flipped byte in the header's name",
         [](const QString& f, const QByteArray& g) { writeBytes(f, flipped(g, 3)); },
         "header is broken or cut short"},
        {"flipped bytes in the header's page size",
         [](const QString& f, const QByteArray& g) { writeBytes(f, flipped(g, 16, 2)); },
         "damaged"},
        {"flipped bytes in a data page",
         [](const QString& f, const QByteArray& g) {
             // Flips 64 bytes at the start of the middle page: a 40-page file gives page 20,
             // offset 81920.
             writeBytes(f, flipped(g, (g.size() / kPage / 2) * kPage, 64));
         },
         "damaged"},
        {"a zero-length file", [](const QString& f, const QByteArray&) { writeBytes(f, {}); },
         "is empty"},
        {"a folder", [](const QString& f, const QByteArray&) { QDir().mkpath(f); }, "is a folder"},
        {"a file without read permission",
         [](const QString& f, const QByteArray& g) {
             writeBytes(f, g);
             // Only the owner may write, and no one may read, so the unprivileged child cannot
             // read the file.
             QFile::setPermissions(f, QFileDevice::WriteOwner);
         },
         "no permission to read", 1, true},
        {"a file without write permission",
         [](const QString& f, const QByteArray& g) {
             writeBytes(f, g);
             // Owner and others may read but no write bit is set, so the child can open the file
             // but not change it.
             QFile::setPermissions(f, QFileDevice::ReadOwner | QFileDevice::ReadOther);
         },
         "no permission to change", 1, true},
        // Exit code 3 is how the command line tells a wrong password from any other failure.
        {"a protected file with a wrong password",
         [&locked](const QString& f, const QByteArray&) { writeBytes(f, locked); },
         "password is not correct", 3, false, "not the password\n"},
        {"a file of another program (an image)",
         [](const QString& f, const QByteArray&) {
             writeBytes(f, QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(5000, '\x07'));
         },
         "is not a budget file"},
        {"a database of another program",
         [](const QString& f, const QByteArray&) {
             SqliteDatabase db;
             db.open(f, true);
             db.execute("CREATE TABLE moz_places (id INTEGER PRIMARY KEY, url TEXT)");
             db.execute("INSERT INTO moz_places (url) VALUES ('https://example.org/')");
         },
         "database of another program"},
        {"an older Jet database",
         [](const QString& f, const QByteArray&) {
             writeBytes(f, QByteArray("\0\1\0\0Standard Jet DB\0", 20) + QByteArray(4076, '\0'));
         },
         "older generation"},
    };
    int n = 0;
    for (const Damage& damage : gallery) {
        SCOPED_TRACE(damage.name);
        // Each case gets a file of its own, so one case's leftovers cannot affect the next.
        const QString file = m_home.path(QStringLiteral("case%1.qlyf").arg(++n));
        damage.make(file, good);
        const bool isFile = QFileInfo(file).isFile();
        const QByteArray before = isFile ? readBytes(file) : QByteArray(); // root reads it all
        const ChildRun run = check(file, damage);
        // The exit code must match and the message must appear in stderr; both outputs are printed
        // on failure.
        EXPECT_EQ(run.code, damage.code) << run.err.toStdString() << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(damage.message, Qt::CaseInsensitive))
            << "the message was: " << run.err.toStdString();
        // stderr must never contain the text fault-points.
        EXPECT_FALSE(run.err.contains("fault-points"));
        // A folder has no bytes to compare, but a file must be byte for byte as it was before the
        // run.
        if (isFile) {
            EXPECT_EQ(readBytes(file), before) << "the file was changed";
        }
        // No rollback journal may be left next to the file.
        EXPECT_FALSE(QFile::exists(file + "-journal"));
    }
}

// A read-only file system refuses the file at open, however its permissions read.
TEST_F(DamagedFiles, ReadOnlyFileSystemIsToldAtOpen) {
    // Mounting needs root, so the test is skipped without it, and also when tmpfs cannot be
    // mounted.
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting a file system needs root";
    const QString mount = m_home.path("readonly");
    QDir().mkpath(mount);
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=4m", "tmpfs", mount}) != 0)
        GTEST_SKIP() << "tmpfs could not be mounted here";
    const QString file = mount + "/budget.qlyf";
    EXPECT_TRUE(QFile::copy(m_good, file));
    const QByteArray before = readBytes(file);
    // The remount happens only after the copy, so the refusal comes from the file system, not from
    // the file.
    ASSERT_EQ(QProcess::execute("mount", {"-o", "remount,ro", mount}), 0);
    const ChildRun run = runChild(cliProgram(), {"check", "--file", file, "--no-backup"});
    EXPECT_EQ(run.code, 1);
    EXPECT_TRUE(run.err.contains("read-only file system")) << run.err.toStdString();
    EXPECT_EQ(readBytes(file), before);
    // Unmounts the tmpfs once the checks are done.
    QProcess::execute("umount", {mount});
}

} // namespace
} // namespace quillory::test
