// The whole update against a real HTTP server on loopback: the check, the download, the
// verification, the extraction and the "setup" run into a temporary "installed" folder.

#include "archive/zip_builder.h"
#include "support/http_server.h"
#include "support/release_fixture.h"
#include "support/temp_home.h"
#include "update/self_updater.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace quillory::test {
namespace {

using std::chrono::milliseconds;

// This version asserts on timeout, but an ASSERT inside a void helper only returns from the
// helper. Callers go on and rely on value_or defaults.
template <typename Done> void waitFor(Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_TRUE(done()) << "timed out";
}

class SelfUpdaterTest : public ::testing::Test {
protected:
    SelfUpdaterTest() {
        writeBytes(installed.path("quillory"), "old program");
        config.versionText = "1.0.0.0";
        // The update/ path makes every request start with /update/, which the served routes match.
        config.serverAddress = server.address() + "update/";
        config.allowPlainHttp = true;
        config.publicKey = key.publicKey();
        config.installedProgram = installed.path("quillory");
        // Deep enough that "../../x" from the download's folder stays inside tempRoot.
        config.tempFolder = tempRoot.path("a/b");
        // The temp folder must exist before an update makes its own folder inside it.
        QDir().mkpath(config.tempFolder);
        config.readTimeout = milliseconds(5000);
    }

    // The server offers archive as version with a signature of signer.
    void publish(const QByteArray& archive, const QString& version = "2.0.0.0",
                 const ReleaseKey* signer = nullptr) {
        // A signer other than the fixture key gives a signature the installed public key rejects.
        server.respond(
            "/update/quillory.inf",
            {200, informationFile(version, "Charts in colour", archive, signer ? *signer : key)});
        server.respond("/update/quillory.zip", {200, archive});
    }

    SelfUpdater::CheckOutcome check() {
        // A new updater is made on every call, so changes to config between checks take effect.
        SelfUpdater updater(config);
        std::optional<SelfUpdater::CheckOutcome> outcome;
        QObject::connect(&updater, &SelfUpdater::checked,
                         [&](const SelfUpdater::CheckOutcome& o) { outcome = o; });
        updater.check();
        waitFor([&] { return outcome.has_value(); });
        return outcome.value_or(SelfUpdater::CheckOutcome{});
    }

    // Checks, then proceeds; cancelAt >= 0 cancels at the first progress report of that
    // percentage or more. The launcher runs the "setup" of the started program in-process.
    SelfUpdater::ProceedOutcome update(int cancelAt = -1) {
        SelfUpdater updater(config);
        std::optional<SelfUpdater::CheckOutcome> checked;
        std::optional<SelfUpdater::ProceedOutcome> outcome;
        QObject::connect(&updater, &SelfUpdater::checked,
                         [&](const SelfUpdater::CheckOutcome& o) { checked = o; });
        QObject::connect(&updater, &SelfUpdater::finished,
                         [&](const SelfUpdater::ProceedOutcome& o) { outcome = o; });
        // Every progress report is recorded. Once it reaches cancelAt, cancel is called from
        // within the signal.
        QObject::connect(&updater, &SelfUpdater::progress, [&](int percent) {
            percents.append(percent);
            if (cancelAt >= 0 && percent >= cancelAt)
                updater.cancel();
        });
        // Plays the started program: runs its setup in-process, where a second launcher records
        // the restart of the installed copy, and reports the setup's result as the launch result.
        updater.setLauncher([&](const QString& program, const QStringList& arguments) {
            launched << program << arguments;
            ProgramInstaller setup(program, {milliseconds(0), 4, milliseconds(0)},
                                   [&](const QString& p, const QStringList& a) {
                                       restarted << p << a;
                                       return true;
                                   });
            return handleSetupCommandLine(arguments, setup);
        });
        updater.check();
        waitFor([&] { return checked.has_value(); });
        EXPECT_EQ(checked->status, SelfUpdater::CheckStatus::NewerVersion);
        updater.proceed(checked->information);
        waitFor([&] { return outcome.has_value(); });
        return outcome.value_or(SelfUpdater::ProceedOutcome{});
    }

    void expectNothingReplaced(const char* what) {
        EXPECT_EQ(readBytes(installed.path("quillory")), "old program") << what;
        EXPECT_FALSE(QFileInfo::exists(installed.path("quillory_previous"))) << what;
        EXPECT_TRUE(launched.isEmpty()) << what;
        // The refused download is gone with its folder.
        EXPECT_EQ(QDir(config.tempFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList{})
            << what;
    }

    HttpServer server;
    ReleaseKey key;
    TempDir installed;
    TempDir tempRoot;
    UpdateConfig config;
    QList<int> percents;
    QStringList launched;
    QStringList restarted;
};

TEST_F(SelfUpdaterTest, TheCheckTellsUpToDateNewerOrNotFetched) {
    const QByteArray archive = releaseArchive("new program");
    publish(archive, "1.0.0.0");
    EXPECT_EQ(check().status, SelfUpdater::CheckStatus::UpToDate);
    EXPECT_EQ(server.requests().last(), "/update/quillory.inf?version=1.0.0.0");

    // A higher last part is enough to count as newer.
    publish(archive, "1.0.0.1");
    const SelfUpdater::CheckOutcome newer = check();
    EXPECT_EQ(newer.status, SelfUpdater::CheckStatus::NewerVersion);
    EXPECT_EQ(newer.information.version, "1.0.0.1");
    EXPECT_EQ(newer.information.description, "Charts in colour");

    // An information file with no version line counts as up to date, not as an error.
    server.respond("/update/quillory.inf", {200, "description=no version line\r\n"});
    EXPECT_EQ(check().status, SelfUpdater::CheckStatus::UpToDate);

    server.respond("/update/quillory.inf", {404, "gone"});
    SelfUpdater::CheckOutcome missing = check();
    EXPECT_EQ(missing.status, SelfUpdater::CheckStatus::NotFetched);
    EXPECT_TRUE(missing.message.startsWith("The update server could not be reached: "))
        << missing.message.toStdString();

    {
        // The listener is destroyed at the end of the block, so the port it held is closed when
        // the check connects.
        QTcpServer closed;
        ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
        config.serverAddress = QString("http://127.0.0.1:%1/").arg(closed.serverPort());
    }
    missing = check();
    EXPECT_EQ(missing.status, SelfUpdater::CheckStatus::NotFetched);
    EXPECT_FALSE(missing.message.isEmpty());

    // Plain http only when the setting allows it; nothing is even asked for.
    const qsizetype asked = server.requests().size();
    config.serverAddress = server.address();
    config.allowPlainHttp = false;
    missing = check();
    EXPECT_EQ(missing.status, SelfUpdater::CheckStatus::NotFetched);
    EXPECT_TRUE(missing.message.contains("not a secure (https) address"))
        << missing.message.toStdString();
    EXPECT_EQ(server.requests().size(), asked);
}

TEST_F(SelfUpdaterTest, ANewerSignedReleaseReplacesTheInstalledProgramKeepingThePrevious) {
    const QByteArray program = QByteArray("#!/bin/sh\n") + randomBytes(400000);
    const QByteArray archive = releaseArchive(program);
    publish(archive);
    // Half a second in pieces: the network reports progress at most every 100 ms.
    server.respond("/update/quillory.zip", {200, archive, {}, true, 8192, 10});
    const SelfUpdater::ProceedOutcome outcome = update();
    ASSERT_EQ(outcome.status, SelfUpdater::ProceedStatus::Started) << outcome.message.toStdString();
    EXPECT_EQ(server.requests().last(), "/update/quillory.zip?version=1.0.0.0");

    ASSERT_EQ(launched.size(), 3);
    // The download is unpacked into its own quillory-update- folder under the temp folder.
    EXPECT_TRUE(launched[0].startsWith(config.tempFolder + "/quillory-update-"))
        << launched[0].toStdString();
    EXPECT_TRUE(launched[0].endsWith("/quillory"));
    EXPECT_EQ(launched.mid(1), (QStringList{"setup", installed.path("quillory")}));
    EXPECT_EQ(readBytes(installed.path("quillory")), program);
    EXPECT_EQ(readBytes(installed.path("quillory_previous")), "old program");
    EXPECT_TRUE(QFileInfo(installed.path("quillory")).isExecutable());
    EXPECT_EQ(restarted, QStringList{installed.path("quillory")});
    // The archive is gone; the started program stays where it runs from.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(launched[0]).dir().filePath("quillory.zip")));

    // At least three reports, never decreasing and ending at 100, for a download served in pieces.
    ASSERT_GE(percents.size(), 3);
    EXPECT_EQ(percents.last(), 100);
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
}

TEST_F(SelfUpdaterTest, EveryBrokenDownloadEndsWithAMessageAndNothingReplaced) {
    const QByteArray archive = releaseArchive("new program");
    QByteArray tampered = archive;
    // XOR with 0x20 changes one byte of the archive; its checksum in the information file stays
    // the original's.
    tampered[50] = char(tampered[50] ^ 0x20);
    ReleaseKey otherKey;
    ZipBuilder climbing;
    climbing.entries.push_back({.name = "quillory", .data = "new program"});
    climbing.entries.push_back({.name = "../../x", .data = "outside"});
    const QByteArray climbingArchive = climbing.build().bytes;

    const struct {
        const char* what;
        std::function<void()> serve;
        const char* message;
    } cases[] = {
        {"a 404",
         [&] {
             // The comma operator runs publish first and then replaces the download with a 404.
             publish(archive), server.respond("/update/quillory.zip", {404, "no"});
         },
         "The download failed: "},
        {"a truncated download",
         [&] {
             publish(archive);
             // The declared length is the full archive but only half the body is sent, so the
             // download ends short.
             server.respond("/update/quillory.zip",
                            {200, archive.left(archive.size() / 2), archive.size()});
         },
         "The download failed: "},
        {"a tampered archive",
         [&] {
             publish(archive);
             server.respond("/update/quillory.zip", {200, tampered});
         },
         "does not match its checksum"},
        {"a wrong signature",
         [&] {
             publish(archive);
             // The signature was made for 2.0.0.0. Changing the version text keeps the checksum
             // valid but changes the signed message.
             QByteArray info = informationFile("2.0.0.0", "x", archive, key);
             info.replace("version=2.0.0.0", "version=3.0.0.0");
             server.respond("/update/quillory.inf", {200, info});
         },
         "not signed by the maker"},
        {"a signature made with another key", [&] { publish(archive, "2.0.0.0", &otherKey); },
         "not signed by the maker"},
        {"an entry named ../../x", [&] { publish(climbingArchive); }, "unsafe file name: ../../x"},
    };
    for (const auto& c : cases) {
        // Each case sets both routes through publish, so nothing carries over from the case
        // before.
        c.serve();
        const SelfUpdater::ProceedOutcome outcome = update();
        EXPECT_EQ(outcome.status, SelfUpdater::ProceedStatus::Failed) << c.what;
        EXPECT_TRUE(outcome.message.contains(c.message))
            << c.what << ": " << outcome.message.toStdString();
        expectNothingReplaced(c.what);
        // No file may remain anywhere under tempRoot, including one that ../../x would write two
        // levels above the download.
        QDirIterator files(tempRoot.path(), QDir::Files, QDirIterator::Subdirectories);
        EXPECT_FALSE(files.hasNext()) << c.what << ": " << files.next().toStdString();
    }
}

TEST_F(SelfUpdaterTest, CancelDuringTheDownloadStopsItAndLeavesNothing) {
    const QByteArray archive = releaseArchive(randomBytes(400000));
    publish(archive);
    server.respond("/update/quillory.zip", {200, archive, {}, true, 2048, 5});
    // cancelAt 1 cancels at the first report of one percent or more, in the middle of a slow
    // transfer.
    const SelfUpdater::ProceedOutcome outcome = update(1);
    EXPECT_EQ(outcome.status, SelfUpdater::ProceedStatus::Cancelled);
    // The last recorded report is below 100, so the cancel took effect before the end.
    EXPECT_LT(percents.last(), 100);
    expectNothingReplaced("cancel");
}

TEST_F(SelfUpdaterTest, ADownloadWithoutALengthReportsAHundred) {
    const QByteArray archive = releaseArchive("new program");
    publish(archive);
    // With no length known, progress is reported only once, as 100 at the end.
    server.respond("/update/quillory.zip", {200, archive, {}, false, 100, 1});
    EXPECT_EQ(update().status, SelfUpdater::ProceedStatus::Started);
    ASSERT_FALSE(percents.isEmpty());
    EXPECT_EQ(percents, QList<int>{100});
}

} // namespace
} // namespace quillory::test
