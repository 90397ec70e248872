// Verification, extraction and the "setup" run on real files: archives signed with a key made
// here, and a signature made by the shipped signing script.

#include "archive/zip_builder.h"
#include "support/release_fixture.h"
#include "support/temp_home.h"
#include "update/release_signature.h"
#include "update/setup_extraction.h"
#include "update/setup_mode.h"
#include "update/update_information.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace quillory::test {
namespace {

using std::chrono::milliseconds;

// Lower-case hex SHA-256; the first verifyRelease call below passes it upper-cased and still
// succeeds.
QString shaOf(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

TEST(ReleaseSignature, OnlyTheSignedArchiveOfThatVersionPasses) {
    TempDir folder;
    ReleaseKey key;
    ReleaseKey otherKey;
    const QByteArray archive = releaseArchive("#!/bin/sh\necho new\n");
    const QString file = folder.path("quillory.zip");
    writeBytes(file, archive);
    const QString sha = shaOf(archive);
    // The signature covers a message built from both checksum and version, which binds an archive
    // to one version.
    const QString good = key.sign(signedMessage(sha, "2.0.0.0"));
    EXPECT_TRUE(verifyRelease(file, "2.0.0.0", sha.toUpper(), good, key.publicKey()).ok);

    const QString checksum = "does not match its checksum";
    const QString notSigned = "not signed by the maker";
    const struct {
        const char* what;
        QString version, sha, signature, publicKey;
        QString message;
    } cases[] = {
        {"another archive's checksum", "2.0.0.0", shaOf("other"), good, key.publicKey(), checksum},
        {"no checksum", "2.0.0.0", "", good, key.publicKey(), checksum},
        {"an older version's signature", "9.0.0.0", sha, good, key.publicKey(), notSigned},
        {"another key's signature", "2.0.0.0", sha, otherKey.sign(signedMessage(sha, "2.0.0.0")),
         key.publicKey(), notSigned},
        {"no signature", "2.0.0.0", sha, "", key.publicKey(), notSigned},
        {"a signature that is no base64", "2.0.0.0", sha, "@@" + good, key.publicKey(), notSigned},
        {"a key that is no key", "2.0.0.0", sha, good, "AAAA", notSigned},
    };
    for (const auto& c : cases) {
        const Result result = verifyRelease(file, c.version, c.sha, c.signature, c.publicKey);
        EXPECT_FALSE(result.ok) << c.what;
        EXPECT_TRUE(result.message.contains(c.message))
            << c.what << ": " << result.message.toStdString();
    }

    // One byte changed after signing.
    QByteArray tampered = archive;
    // sha and good still describe the original bytes, so only the file's real hash differs.
    tampered[40] = char(tampered[40] ^ 1);
    writeBytes(file, tampered);
    EXPECT_FALSE(verifyRelease(file, "2.0.0.0", sha, good, key.publicKey()).ok);
}

TEST(ReleaseSignature, TheSigningScriptMakesWhatTheProgramAccepts) {
    if (QStandardPaths::findExecutable("openssl").isEmpty())
        GTEST_SKIP() << "no openssl command line";
    TempDir folder;
    const QString script = QStringLiteral(QUILLORY_SOURCE_DIR "/scripts/sign-release");
    QProcess keygen;
    // keygen writes the private key to the given file and prints the public key as a settings
    // line.
    keygen.start("bash", {script, "keygen", folder.path("release.pem")});
    ASSERT_TRUE(keygen.waitForFinished(20000));
    ASSERT_EQ(keygen.exitCode(), 0) << keygen.readAllStandardError().toStdString();
    const QString keyLine = QString::fromLatin1(keygen.readAllStandardOutput()).trimmed();
    ASSERT_TRUE(keyLine.startsWith("Update\\PublicKey=")) << keyLine.toStdString();
    // The private key file must not be readable by other users.
    EXPECT_EQ(QFileInfo(folder.path("release.pem")).permissions() & QFileDevice::ReadOther, 0);

    writeBytes(folder.path("quillory.zip"), releaseArchive("program"));
    QProcess sign;
    sign.start("bash", {script, "sign", folder.path("release.pem"), folder.path("quillory.zip"),
                        "2.1.0.0", "Budgets in colour"});
    ASSERT_TRUE(sign.waitForFinished(20000));
    ASSERT_EQ(sign.exitCode(), 0) << sign.readAllStandardError().toStdString();
    // sign prints an information file, which the program's own parser must accept.
    const UpdateInformation info = parseUpdateInformation(sign.readAllStandardOutput());
    EXPECT_EQ(info.version, "2.1.0.0");
    EXPECT_EQ(info.description, "Budgets in colour");
    EXPECT_TRUE(verifyRelease(folder.path("quillory.zip"), info.version, info.sha256,
                              info.signature, keyLine.section('=', 1))
                    .ok);
}

TEST(SetupExtraction, TheProgramComesOutWholeAndExecutableBesideTheArchive) {
    TempDir folder;
    // The 300000 bytes make the program large enough to be compressed in more than a trivial
    // block.
    const QByteArray program = QByteArray("#!/bin/sh\n") + QByteArray(300000, 'q');
    writeBytes(folder.path("quillory.zip"), releaseArchive(program));
    const ExtractedProgram extracted = extractSetup(folder.path("quillory.zip"));
    ASSERT_TRUE(extracted.ok()) << extracted.message.toStdString();
    EXPECT_EQ(extracted.path, folder.path("quillory"));
    EXPECT_EQ(readBytes(extracted.path), program);
    EXPECT_TRUE(QFileInfo(extracted.path).isExecutable());
}

TEST(SetupExtraction, BrokenOrUnsafeArchivesLeaveNoProgram) {
    const auto archiveWith = [](std::vector<ZipBuilderEntry> entries) {
        ZipBuilder zip;
        zip.entries = std::move(entries);
        return zip.build().bytes;
    };
    // Half of the compressed stream is cut away, so inflating it ends early.
    QByteArray truncatedDeflate = rawDeflate(QByteArray(50000, 'x') + "tail");
    truncatedDeflate.chop(truncatedDeflate.size() / 2);
    const struct {
        const char* what;
        QByteArray archive;
        const char* message;
    } cases[] = {
        {"an entry climbing out",
         archiveWith({{.name = "quillory", .data = "p"}, {.name = "../../x", .data = "evil"}}),
         "unsafe file name: ../../x"},
        {"a backslash path", archiveWith({{.name = "quillory", .data = "p"}, {.name = "..\\x"}}),
         "unsafe file name"},
        {"an absolute path", archiveWith({{.name = "/etc/quillory", .data = "p"}}),
         "unsafe file name"},
        {"no program", archiveWith({{.name = "README", .data = "r"}}), "is not in it"},
        {"the program a folder", archiveWith({{.name = "quillory/", .externalAttributes = 0x10}}),
         "is not in it"},
        {"a cut deflate stream",
         archiveWith({{.name = "quillory",
                       .data = QByteArray(50000, 'x') + "tail",
                       .method = 8,
                       .raw = truncatedDeflate}}),
         "could not be read"},
        {"no archive at all", "PK not really", "could not be read"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh root with the archive two folders deep, so a climbing entry would
        // still land inside root, where the iterator sees it.
        TempDir root;
        const QString folder = root.path("a/b");
        ASSERT_TRUE(QDir().mkpath(folder));
        writeBytes(folder + "/quillory.zip", c.archive);
        const ExtractedProgram extracted = extractSetup(folder + "/quillory.zip");
        EXPECT_FALSE(extracted.ok()) << c.what;
        EXPECT_TRUE(extracted.message.contains(c.message))
            << c.what << ": " << extracted.message.toStdString();
        // After a failure the archive must be the only file under root: no partial program and no
        // escaped entry.
        QDirIterator files(root.path(), QDir::Files, QDirIterator::Subdirectories);
        EXPECT_EQ(files.next(), folder + "/quillory.zip") << c.what;
        // gtest evaluates the streamed message only when the expectation fails, so next() runs
        // only when a stray file exists.
        EXPECT_FALSE(files.hasNext()) << c.what << ": " << files.next().toStdString();
    }
}

TEST(SetupMode, TheNewProgramTakesTheInstalledPlaceKeepingThePreviousCopy) {
    TempDir downloaded;
    TempDir installed;
    writeBytes(downloaded.path("quillory"), "new program");
    writeBytes(installed.path("quillory"), "old program");
    QFile::setPermissions(installed.path("quillory"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QStringList started;
    // The launcher records what would be started instead of starting it.
    ProgramInstaller installer(downloaded.path("quillory"), {milliseconds(0), 4, milliseconds(0)},
                               [&](const QString& program, const QStringList& arguments) {
                                   started << program << arguments;
                                   return true;
                               });
    // The setup command line copies over the target, keeps the old copy, and starts the installed
    // program with no arguments.
    EXPECT_TRUE(handleSetupCommandLine({"setup", installed.path("quillory")}, installer));
    EXPECT_EQ(readBytes(installed.path("quillory")), "new program");
    EXPECT_EQ(readBytes(installed.path("quillory_previous")), "old program");
    EXPECT_TRUE(QFileInfo(installed.path("quillory")).isExecutable());
    EXPECT_EQ(started, QStringList{installed.path("quillory")});
    EXPECT_EQ(QDir(installed.path()).entryList(QDir::Files),
              (QStringList{"quillory", "quillory_previous"}));
    // _previous is inserted before the extension, not appended to the whole name.
    EXPECT_EQ(previousCopyName("/opt/q/Quillory.bin"), "/opt/q/Quillory_previous.bin");

    // A second update replaces the old "_previous" copy.
    writeBytes(downloaded.path("quillory"), "newest program");
    // Calling copyMe directly again moves the last installed program into the _previous copy.
    EXPECT_TRUE(installer.copyMe(installed.path("quillory")));
    EXPECT_EQ(readBytes(installed.path("quillory_previous")), "new program");
}

TEST(SetupMode, APackageInstallIsLeftAlone) {
    TempDir downloaded;
    TempDir system;
    const QString folder = system.path("usr-bin");
    ASSERT_TRUE(QDir().mkpath(folder));
    writeBytes(downloaded.path("quillory"), "new program");
    writeBytes(folder + "/quillory", "packaged program");
    // The folder is writable only by its owner, so the unprivileged run below cannot change it.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                      QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                      QFileDevice::ExeOther);
    // Others may read the download, so the only thing refused is the write into the folder.
    QFile::setPermissions(downloaded.path("quillory"),
                          QFile::permissions(downloaded.path("quillory")) | QFileDevice::ReadOther);
    // The closure maps copyMe's success to 1, so a returned 0 means the copy was refused.
    const int code = runAsUnprivileged({system.path(), downloaded.path()}, [&] {
        ProgramInstaller installer(downloaded.path("quillory"),
                                   {milliseconds(0), 2, milliseconds(0)},
                                   [](const QString&, const QStringList&) { return true; });
        return installer.copyMe(folder + "/quillory") ? 1 : 0;
    });
    EXPECT_EQ(code, 0);
    EXPECT_EQ(readBytes(folder + "/quillory"), "packaged program");
    // A refused install leaves no _previous copy behind.
    EXPECT_FALSE(QFileInfo::exists(folder + "/quillory_previous"));
}

} // namespace
} // namespace quillory::test
