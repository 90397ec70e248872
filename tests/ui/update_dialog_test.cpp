// The update check as the user meets it: the menu item, the dialog with its download, and the
// quiet check of the first start, against a real HTTP server on loopback.

#include "support/http_server.h"
#include "support/release_fixture.h"
#include "ui/dialog_hooks.h"
#include "ui/dialogs/update_dialog.h"
#include "ui/main_window/main_menu.h"
#include "ui_fixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

namespace quillory::test {
namespace {

using std::chrono::milliseconds;

// Spins the event loop in slices of at most 20 ms until done holds or 20 seconds pass. It then
// asks done once more, so a condition met on the last pass still counts. It asserts nothing and
// leaves that to the caller.
template <typename Done> bool waitFor(Done done) {
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 20000)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

// Runs check to its end; its result.
int finish(UpdateCheck* check) {
    std::optional<int> result;
    QObject::connect(check, &UpdateCheck::finished, [&](int r) { result = r; });
    EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
    // Gives -1 when finished never arrived within the wait.
    return result.value_or(-1);
}

class UpdateDialogTest : public GuiTest {
protected:
    UpdateDialogTest() {
        writeBytes(installed.path("quillory"), "old program");
        config.versionText = "1.9.6.9";
        config.serverAddress = server.address();
        config.allowPlainHttp = true;
        config.publicKey = key.publicKey();
        config.installedProgram = installed.path("quillory");
        config.tempFolder = temp.path();
    }
    void publish(const QByteArray& archive, HttpResponse download) {
        // Serves an information file whose checksum and signature fit archive under the fixture
        // key. The download keeps the caller's status and transfer options, but its body is always
        // the archive.
        server.respond("/quillory.inf",
                       {200, informationFile("1.9.7.0",
                                             "Recurring transactions can be paused, the charts "
                                             "print in colour, and CSV import remembers your "
                                             "column mapping.",
                                             archive, key)});
        download.body = archive;
        server.respond("/quillory.zip", download);
    }
    // A check of window that starts nothing but records what it would start.
    UpdateCheck* start(MainWindow& window, bool quiet) {
        UpdateCheck* check = UpdateCheck::start(&window, config, quiet);
        // The launcher only records the program and its arguments and reports success, so nothing
        // is started and the test process survives.
        check->updater().setLauncher([this](const QString& program, const QStringList& args) {
            launched << program << args;
            return true;
        });
        return check;
    }
    // After a refused update the old program is unchanged, nothing was launched, and the download
    // left nothing in the temp folder.
    void expectNothingReplaced() {
        EXPECT_EQ(readBytes(installed.path("quillory")), "old program");
        EXPECT_TRUE(launched.isEmpty());
        EXPECT_TRUE(QDir(temp.path()).isEmpty());
    }

    HttpServer server;
    ReleaseKey key;
    TempDir installed;
    TempDir temp;
    UpdateConfig config;
    QStringList launched;
};

TEST_F(UpdateDialogTest, TheMenuItemTellsUpToDateAndUnreachable) {
    server.respond("/quillory.inf", {200, "version=0.0.0.1\r\n"});
    RunningApp app(server.address());
    // The quiet check of the first start says nothing about an up-to-date program.
    EXPECT_EQ(finish(app.window().findChild<UpdateCheck*>()), 0);
    EXPECT_EQ(ui::hooks::shownMessages(), QStringList{"Would you like to see the manual?"});
    // The list is cleared so the later counts hold only what the menu item shows.
    ui::hooks::shownMessages().clear();
    QAction* item = app.window().mainMenu()->mnCheckUpdates;
    EXPECT_TRUE(item->isEnabled());
    EXPECT_EQ(item->text(), "Check for updates...");

    item->trigger();
    EXPECT_EQ(finish(app.window().findChild<UpdateCheck*>()), 0);
    // With a server error the same menu item finishes with 3 instead of 0 and shows the
    // unreachable message.
    server.respond("/quillory.inf", {500, "down"});
    item->trigger();
    EXPECT_EQ(finish(app.window().findChild<UpdateCheck*>()), 3);
    ASSERT_EQ(ui::hooks::shownMessages().size(), 2);
    EXPECT_EQ(ui::hooks::shownMessages()[0], "The application is up to date");
    EXPECT_TRUE(ui::hooks::shownMessages()[1].startsWith("The update server could not be "
                                                         "reached: "));
}

TEST_F(UpdateDialogTest, TheQuietFirstStartCheckShowsNothingWhenOffline) {
    // The default address is a loopback port nobody listens on, so the check finishes with 3, and
    // being quiet it adds nothing to the manual prompt.
    RunningApp app; // the update server cannot be reached
    UpdateCheck* check = app.window().findChild<UpdateCheck*>();
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(finish(check), 3);
    EXPECT_EQ(ui::hooks::shownMessages(), QStringList{"Would you like to see the manual?"});
}

TEST_F(UpdateDialogTest, TheQuietFirstStartCheckOffersANewerVersion) {
    publish(releaseArchive("new program"), {});
    // This overrides the information file that publish just set, so the dialog shows version 99.0
    // from the plain text here.
    server.respond("/quillory.inf", {200, "version=99.0\r\ndescription=Big news\r\n"});
    QString shownVersion;
    // The starter categories of the new file come first.
    ui::hooks::pushDialog([](QDialog&) { return int(QDialog::Rejected); });
    // Pushed dialogs are answered in order: the first one rejects the starter categories, and this
    // second one records the version label and answers Later.
    ui::hooks::pushDialog([&](QDialog& dialog) {
        shownVersion = child<QLabel>(dialog, "laVersion")->text();
        return int(UpdateDialog::Later);
    });
    RunningApp app(server.address());
    // Answering Later ends the quiet check with 3 and adds no message.
    EXPECT_EQ(finish(app.window().findChild<UpdateCheck*>()), 3);
    EXPECT_EQ(shownVersion, "New version 99.0 is available!");
    EXPECT_EQ(ui::hooks::shownMessages(), QStringList{"Would you like to see the manual?"});
}

TEST_F(UpdateDialogTest, UpdateNowDownloadsWithProgressAndStartsTheNewProgram) {
    RunningApp app;
    // The default server is unreachable, so the first-start check ends with no offer; start()
    // below then uses config, which points at the test server.
    finish(app.window().findChild<UpdateCheck*>());
    ui::hooks::shownMessages().clear();
    // The archive is sent slowly in pieces so that the progress bar can be seen part of the way
    // through.
    publish(releaseArchive(randomBytes(600000)), {200, {}, {}, true, 8192, 3});

    ui::hooks::pushDialog([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), "Auto Update");
        EXPECT_EQ(child<QLabel>(dialog, "laVersion")->text(), "New version 1.9.7.0 is available!");
        EXPECT_EQ(child<QLabel>(dialog, "laDescription")->text(), "Details");
        EXPECT_TRUE(child<QPlainTextEdit>(dialog, "meDescription")
                        ->toPlainText()
                        .startsWith("Recurring transactions can be paused"));
        EXPECT_TRUE(child<QLabel>(dialog, "www")
                        ->text()
                        .contains("https://quillory.app/download/quillory?version=1.9.6.9"));
        auto* bar = child<QProgressBar>(dialog, "ProgressBar1");
        auto* update = child<QPushButton>(dialog, "btUpdate");
        EXPECT_FALSE(bar->isVisibleTo(&dialog));
        EXPECT_TRUE(update->isDefault());
        EXPECT_EQ(update->text(), "Update Now");
        EXPECT_EQ(child<QPushButton>(dialog, "btLater")->text(), "Later");

        // The dialog is shown so that the visibility checks and grab see it on screen.
        dialog.show();
        std::optional<int> result;
        QObject::connect(&dialog, &QDialog::finished, [&](int r) { result = r; });
        update->click();
        EXPECT_FALSE(update->isEnabled());
        // This waits for 40 percent, or for the dialog to end if the download is faster, so the
        // screenshot catches the bar part of the way through.
        EXPECT_TRUE(waitFor([&] { return bar->value() >= 40 || result; }));
        EXPECT_TRUE(bar->isVisible());
        const QString folder = QStringLiteral(QUILLORY_ARTIFACTS_DIR);
        EXPECT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(dialog.grab().save(folder + "/update-dialog.png"));
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        return result.value_or(-1);
    });
    // When the non-quiet check goes through Update Now, it finishes with 1.
    EXPECT_EQ(finish(start(app.window(), false)), 1);
    ASSERT_EQ(launched.size(), 3);
    // The launched program is the extracted download, run with "setup" and the installed path; its
    // bytes are the archive's content.
    EXPECT_EQ(launched.mid(1), (QStringList{"setup", installed.path("quillory")}));
    EXPECT_EQ(readBytes(launched[0]), randomBytes(600000));
    EXPECT_TRUE(ui::hooks::shownMessages().isEmpty());
    // The program ends so that the new one can take its place.
    EXPECT_FALSE(app.window().isVisible());
}

TEST_F(UpdateDialogTest, LaterDuringTheDownloadCancelsItAndAFailureIsToldOnce) {
    RunningApp app;
    finish(app.window().findChild<UpdateCheck*>());
    ui::hooks::shownMessages().clear();
    const QByteArray archive = releaseArchive(randomBytes(600000));
    // Smaller pieces make the download slow enough for Later to come before it ends.
    publish(archive, {200, {}, {}, true, 4096, 5});
    const auto clickUpdateThen = [&](bool later) {
        // later is captured by value because the outer lambda's parameter is gone by the time the
        // hooks call this script.
        return [&, later](QDialog& dialog) {
            std::optional<int> result;
            QObject::connect(&dialog, &QDialog::finished, [&](int r) { result = r; });
            child<QPushButton>(dialog, "btUpdate")->click();
            if (later) {
                // Later is clicked only once some progress shows, so it cancels a download already
                // under way.
                waitFor([&] { return child<QProgressBar>(dialog, "ProgressBar1")->value() > 0; });
                child<QPushButton>(dialog, "btLater")->click();
            }
            EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
            return result.value_or(-1);
        };
    };
    ui::hooks::pushDialog(clickUpdateThen(true));
    // Cancelling gives 2 and a single message, and nothing is replaced.
    EXPECT_EQ(finish(start(app.window(), false)), 2);
    EXPECT_EQ(ui::hooks::shownMessages(), QStringList{"Updates are not available at this moment"});
    expectNothingReplaced();

    ui::hooks::shownMessages().clear();
    QByteArray tampered = archive;
    // Flipping one bit keeps the size but breaks the checksum; the information file still
    // describes the original archive.
    tampered[60] = char(tampered[60] ^ 1);
    server.respond("/quillory.zip", {200, tampered});
    ui::hooks::pushDialog(clickUpdateThen(false));
    EXPECT_EQ(finish(start(app.window(), false)), 2);
    EXPECT_EQ(ui::hooks::shownMessages(),
              QStringList{"The downloaded update does not match its checksum. It was deleted."});
    expectNothingReplaced();
    // The window stays open because nothing was launched.
    EXPECT_TRUE(app.window().isVisible());
}

TEST_F(UpdateDialogTest, APackageInstallIsSentToTheDownloadPage) {
    RunningApp app;
    finish(app.window().findChild<UpdateCheck*>());
    ui::hooks::shownMessages().clear();
    publish(releaseArchive("new program"), {});
    // A folder this user cannot write to stands for a package install.
    config.installedProgram = "/nonexistent/usr/bin/quillory";
    ui::hooks::pushDialog([](QDialog& dialog) {
        child<QPushButton>(dialog, "btUpdate")->click();
        // The script returns the dialog's result right after the click, without waiting for any
        // download.
        return dialog.result();
    });
    EXPECT_EQ(finish(start(app.window(), false)), 3);
    ASSERT_EQ(ui::hooks::shownMessages().size(), 1);
    EXPECT_TRUE(ui::hooks::shownMessages()[0].contains("system's package manager"));
    // The package install is refused before the archive is ever requested.
    EXPECT_EQ(server.requests().filter("quillory.zip"), QStringList{});
}

} // namespace
} // namespace quillory::test
