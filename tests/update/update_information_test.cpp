/*
 * Tests the self-updater's parsing and formatting helpers with table-driven cases. Each row goes
 * through the function under test and is compared field by field, and the input is streamed into
 * the failure message so a failing row can be found. The cases cover the information-file parser,
 * version comparison, version text built from origin.txt, server addresses and download percent.
 */
#include "support/temp_home.h"
#include "update/self_updater.h"
#include "update/update_config.h"
#include "update/update_information.h"

#include <gtest/gtest.h>

namespace quillory::test {
namespace {

TEST(UpdateInformation, TheFirstLineOfANameCountsInAnyCaseWithEqualsDirectlyAfterIt) {
    // Each row gives a whole information file and the version and description the parser must
    // return; a name that is missing yields an empty string.
    const struct {
        const char* file;
        const char* version;
        const char* description;
    } cases[] = {
        {"version=1.9.7.0\r\ndescription=Faster charts\r\n", "1.9.7.0", "Faster charts"},
        {"VERSION=2.0\nVersion=3.0\n", "2.0", ""},
        {"version =9.9\nversion=1.0\n", "1.0", ""}, // a blank makes another name
        {"description= two  blanks = kept \r\n", "", " two  blanks = kept "},
        {"junk\n=x\nversion=\ndescription=a=b\n", "", "a=b"}, // an empty value still counts
        {"version=1.2\rdescription=old Mac lines\r", "1.2", "old Mac lines"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        const UpdateInformation info = parseUpdateInformation(c.file);
        EXPECT_EQ(info.version, c.version) << c.file;
        EXPECT_EQ(info.description, c.description) << c.file;
    }
    // The first-match, any-case rule also applies to sha256 and signature, so "Signature" wins
    // over the later lowercase line.
    const UpdateInformation signedInfo =
        parseUpdateInformation("sha256=ab12\nSignature=c2ln\nsignature=other\n");
    EXPECT_EQ(signedInfo.sha256, "ab12");
    EXPECT_EQ(signedInfo.signature, "c2ln");
}

TEST(UpdateInformation, VersionsCompareAsPlainText) {
    const struct {
        const char* server;
        const char* current;
        bool newer;
    } cases[] = {
        {"1.9.7.0", "1.9.6.9", true},     {"1.10.0.0", "1.9.6.9", false},
        {"1.9.6.9", "1.9.6.9", false},    {"1.9.6.9", "1.9.6.9-abc", false},
        {"1.9.6.9-abc", "1.9.6.9", true}, {"", "0.1.0.0", false},
        {"2", "10.0.0.0", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isNewerVersion(c.server, c.current), c.newer) << c.server << " " << c.current;
}

TEST(UpdateConfig, TheVersionTextCarriesTheOriginAndTheAddressesCarryTheVersion) {
    // Each origin case overwrites origin.txt in this one folder; the first two checks run before
    // any origin.txt exists.
    TempDir folder;
    EXPECT_EQ(versionText("1.9.6.9", folder.path()), "1.9.6.9");
    EXPECT_EQ(versionText("0.1.0", folder.path()), "0.1.0.0");
    // Only the trimmed first line of origin.txt is added, after a dash; an empty or blank file
    // adds nothing, and a long one is cut short.
    const struct {
        QByteArray origin;
        const char* version;
    } cases[] = {
        {"abc\r\nsecond line\r\n", "1.9.6.9-abc"},
        {"  spaced  \n", "1.9.6.9-spaced"},
        {"", "1.9.6.9"},
        {"   \n", "1.9.6.9"},
        {QByteArray(60, 'x'), "1.9.6.9-xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
        {"a b&c=d", "1.9.6.9-a b&c=d"},
    };
    for (const auto& c : cases) {
        writeBytes(folder.path("origin.txt"), c.origin);
        EXPECT_EQ(versionText("1.9.6.9", folder.path()), c.version) << c.origin.toStdString();
    }

    // The version is percent-encoded in each query, so "a b&c=d" cannot split into extra
    // parameters.
    UpdateConfig config;
    config.versionText = "1.9.6.9-a b&c=d";
    config.serverAddress = "https://updates.example/q";
    EXPECT_EQ(config.informationAddress(),
              "https://updates.example/q/quillory.inf?version=1.9.6.9-a%20b%26c%3Dd");
    EXPECT_EQ(config.downloadAddress(),
              "https://updates.example/q/quillory.zip?version=1.9.6.9-a%20b%26c%3Dd");
    EXPECT_EQ(config.downloadPageAddress(),
              "https://quillory.app/download/quillory?version=1.9.6.9-a%20b%26c%3Dd");
}

TEST(UpdateConfig, DownloadPercentIsRoundedAndHundredWithoutAKnownLength) {
    EXPECT_EQ(downloadPercent(0, 1000), 0);
    // 425 of 1000 is 42.5 percent, which rounds up to 43.
    EXPECT_EQ(downloadPercent(425, 1000), 43);
    EXPECT_EQ(downloadPercent(1000, 1000), 100);
    // A total of -1 or 0 counts as unknown length and gives 100; more bytes than the total are
    // also capped at 100.
    EXPECT_EQ(downloadPercent(500, -1), 100);
    EXPECT_EQ(downloadPercent(500, 0), 100);
    EXPECT_EQ(downloadPercent(1500, 1000), 100);
}

} // namespace
} // namespace quillory::test
