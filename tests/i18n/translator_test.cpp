/*
 * Tests how the Translator finds language texts, with .lng files in its folders taking precedence
 * over the embedded resource, and how it hands them to registered objects and retranslates them on
 * a change. It also covers how the default and start-up language are picked, the language menu and
 * the locale and resource-name helpers. Most tests build their own Translator over a TempDir,
 * write small CRLF language files into it with writeBytes, set a language, then read what a
 * Recorder received or what text() returns. The last two tests install a process-wide text source
 * and clear it again before they end.
 */
#include "i18n/recorder.h"
#include "i18n/texts.h"
#include "i18n/translator.h"
#include "support/temp_home.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace quillory::test {
namespace {

using i18n::TranslationLanguageFileType;
using i18n::Translator;
using i18n::TranslatorRegistration;

// A window as the program builds them: translated when created, unregistered when destroyed.
struct Window {
    // Members are built in declaration order, so object exists before registration takes it, and
    // registration is destroyed, unregistering the recorder, before the recorder itself goes.
    Window(Translator& translator, const QString& section)
        : object(section), registration(translator, object) {
        registration.translate();
    }
    Recorder object;
    TranslatorRegistration registration;
};

// With no en.lng yet the embedded English answers; once a file appears, translationType and the
// texts switch to it without setting the language again.
TEST(m_translator, AFileOnDiskTakesPrecedenceOverTheEmbeddedLanguage) {
    TempDir dir;
    Translator translator;
    translator.addLanguagePath(dir.path());
    translator.setLanguage("en");
    EXPECT_EQ(translator.translationType("en"), TranslationLanguageFileType::tlftResource);
    EXPECT_EQ(Window(translator, "Tdm").object.texts.value(30037), "Expense");

    // Section names match regardless of case: the file says "[TDM]" while the window asks for
    // "Tdm".
    writeBytes(dir.path("en.lng"), "[TDM]\r\n30037 = Outgo\r\n");
    EXPECT_EQ(translator.translationType("en"), TranslationLanguageFileType::tlftFile);
    Window tdm(translator, "Tdm");
    // The window receives exactly the file's one line; the embedded English texts are not merged
    // in.
    EXPECT_EQ(tdm.object.calls, (QList<QPair<int, QString>>{{30037, "Outgo"}}));
    EXPECT_EQ(translator.text("TDM", 30037), "Outgo");
}

TEST(m_translator, DataFolderThenExecutableFolderThenEmbeddedLanguage) {
    TempDir exe;
    TempDir data;
    Translator translator;
    // appendLanguagePath puts the folder at the end and addLanguagePath at the front; a trailing
    // slash is added, and the same folder given again with its slash is not added twice, giving
    // [data/, exe/].
    translator.appendLanguagePath(exe.path());
    translator.addLanguagePath(data.path());
    translator.addLanguagePath(data.path() + "/"); // already there
    EXPECT_EQ(translator.pathList(), QStringList({data.path() + "/", exe.path() + "/"}));
    // Files are written to the first folder in the list.
    EXPECT_EQ(translator.pathToWrite(), data.path() + "/");
    translator.setLanguage("de-at");
    const auto today = [&] { return Window(translator, "TfmMain").object.texts.value(29002); };

    EXPECT_EQ(today(), "Heute"); // the test program embeds LNG_DE_AT
    EXPECT_EQ(translator.fileName("de-at"),
              exe.path("de-at.lng")); // candidate in the last folder

    writeBytes(exe.path("de-at.lng"), "[TfmMain]\r\n29002 = Heute (exe)\r\n");
    EXPECT_EQ(translator.fileName("de-at"), exe.path("de-at.lng"));
    EXPECT_EQ(today(), "Heute (exe)");

    // The data folder is searched first, so its file shadows the executable folder's; fileName
    // also lowercases the code ("DE-AT") and uses an explicit folder exactly as given.
    writeBytes(data.path("de-at.lng"), "[TfmMain]\r\n29002 = Heute (data)\r\n");
    EXPECT_EQ(translator.fileName("de-at"), data.path("de-at.lng"));
    EXPECT_EQ(today(), "Heute (data)");
    EXPECT_EQ(translator.fileName("de-at", "/x/"), "/x/de-at.lng");
    EXPECT_EQ(translator.fileName("DE-AT"), data.path("de-at.lng"));
}

// Lines before any section header apply to every section, so both windows and any section passed
// to text() receive them.
TEST(m_translator, ASectionlessFileReachesEveryObject) {
    TempDir dir;
    writeBytes(dir.path("xx.lng"), "29002 = Heute\r\n30037 = Ausgabe\r\n");
    Translator translator;
    translator.addLanguagePath(dir.path());
    translator.setLanguage("xx");
    const QList<QPair<int, QString>> both{{29002, "Heute"}, {30037, "Ausgabe"}};
    EXPECT_EQ(Window(translator, "TfmMain").object.calls, both);
    EXPECT_EQ(Window(translator, "Tdm").object.calls, both);
    EXPECT_EQ(translator.text("TfmCategory", 30037), "Ausgabe");
}

// Every test starts in xx with sections A and B; yy lacks id 2 of A, which the first test relies
// on.
class LanguageChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        writeBytes(m_dir.path("xx.lng"), "[A]\r\n1 = x1\r\n2 = x2\r\n[B]\r\n1 = bx\r\n");
        writeBytes(m_dir.path("yy.lng"), "[A]\r\n1 = y1\r\n[B]\r\n1 = by\r\n");
        m_translator.addLanguagePath(m_dir.path());
        m_translator.setLanguage("xx");
    }
    TempDir m_dir;
    Translator m_translator;
};

TEST_F(LanguageChangeTest, RegisteredObjectsAreTranslatedAgainInRegistrationOrder) {
    QStringList order;
    Window a(m_translator, "A");
    Window b(m_translator, "B");
    a.object.onTranslate = [&] { order.append("A"); };
    b.object.onTranslate = [&] { order.append("B"); };

    // A change retranslates in registration order and calls postTranslate once more per object: 1
    // at creation plus 1 now gives 2.
    m_translator.setLanguage("yy");
    EXPECT_EQ(order, QStringList({"A", "B"}));
    EXPECT_EQ(a.object.postTranslates, 2);
    // Id 2 is missing in yy: the text of xx stays, for the window and for the message text.
    EXPECT_EQ(a.object.texts, (QMap<int, QString>{{1, "y1"}, {2, "x2"}}));
    EXPECT_EQ(m_translator.text("A", 1), "y1");
    EXPECT_EQ(m_translator.text("A", 2), "x2");
    EXPECT_EQ(b.object.texts.value(1), "by");
}

TEST_F(LanguageChangeTest, DestroyedObjectsAreNeverCalledAgain) {
    const i18n::ITranslatable* gone = nullptr;
    {
        Window window(m_translator, "A");
        gone = &window.object;
        EXPECT_TRUE(m_translator.isRegistered(gone));
    }
    // Leaving the scope destroyed the registration, which unregistered the object.
    EXPECT_FALSE(m_translator.isRegistered(gone));

    // One window closes another while the language changes.
    Window first(m_translator, "A");
    auto second = std::make_unique<Window>(m_translator, "B");
    Window third(m_translator, "B");
    // During the change, first's callback destroys second, which was registered between first and
    // third; the change must skip second and still reach third.
    first.object.onTranslate = [&] { second.reset(); };
    m_translator.setLanguage("yy"); // under ASan a call to the closed window would fail here
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(third.object.texts.value(1), "by");
    EXPECT_TRUE(m_translator.translate(nullptr));
}

TEST_F(LanguageChangeTest, SwitchingToTheActiveLanguageDoesNothing) {
    Window a(m_translator, "A");
    QStringList stored;
    const auto store = [&](const QString& code) { stored.append(code); };

    // For the active code or an empty one, switchLanguage returns false and neither retranslates
    // nor calls store; a real change calls store once with the new code.
    EXPECT_FALSE(m_translator.switchLanguage("xx", store));
    EXPECT_FALSE(m_translator.switchLanguage("", store));
    EXPECT_EQ(a.object.postTranslates, 1);
    EXPECT_TRUE(stored.isEmpty());

    EXPECT_TRUE(m_translator.switchLanguage("yy", store));
    EXPECT_EQ(a.object.postTranslates, 2);
    EXPECT_EQ(stored, QStringList{"yy"});
}

TEST(m_translator, DefaultAvailableLanguageFromInstallerThenUserLocale) {
    TempDir dir;
    Translator translator;
    translator.addLanguagePath(dir.path());
    // Welsh never ships: files alone decide.
    translator.setUserLocale(QLocale(QLocale::Welsh, QLocale::UnitedKingdom));
    // defaultLanguage comes from the user locale alone ("cy-gb"), while defaultAvailableLanguage
    // stays "default" until a file exists: "cy.lng" gives "cy", and "cy-gb.lng" is then preferred
    // over it.
    EXPECT_EQ(translator.defaultLanguage(), "cy-gb");
    EXPECT_EQ(translator.defaultAvailableLanguage(), "default");

    writeBytes(dir.path("cy.lng"), "");
    EXPECT_EQ(translator.defaultAvailableLanguage(), "cy");
    writeBytes(dir.path("cy-gb.lng"), "");
    EXPECT_EQ(translator.defaultAvailableLanguage(), "cy-gb");

    translator.setUserLocale(QLocale(QLocale::Swahili, QLocale::Kenya));
    EXPECT_EQ(translator.defaultAvailableLanguage(), "default");
    // "default" names no file, so it is not reported available.
    EXPECT_FALSE(translator.isTranslationAvailable("default"));
    translator.setUserLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(translator.defaultAvailableLanguage(), "en");
    // The installer locale takes priority over the user locale here; de-at is available because
    // the test program embeds it.
    translator.setInstallerLocale(QLocale(QLocale::German, QLocale::Austria));
    EXPECT_EQ(translator.defaultAvailableLanguage(), "de-at");
}

TEST(m_translator, StartupTakesTheStoredLanguageWhenItIsAvailable) {
    TempDir home;
    const QString dataFolder = home.path("Documents/Quillory");
    // Builds a translator as start-up does: English (US) user locale, default language set, then
    // chooseStartupLanguage asks for the stored code and passes in the default code ("en").
    const auto startWith = [&](const QString& stored, QString* offered = nullptr) {
        auto translator = std::make_unique<Translator>("Quillory");
        translator->setUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        translator->setLanguage(translator->defaultAvailableLanguage());
        translator->chooseStartupLanguage(dataFolder, [&](const QString& defaultCode) {
            if (offered)
                *offered = defaultCode;
            return stored;
        });
        return translator;
    };

    QString offered;
    auto translator = startWith("de-at", &offered);
    EXPECT_EQ(offered, "en");
    EXPECT_EQ(translator->language(), "de-at");
    // chooseStartupLanguage creates the data folder and puts it first in the search path.
    EXPECT_TRUE(QDir(dataFolder).exists());
    EXPECT_EQ(translator->pathList().first(), dataFolder + "/");

    // A code without a file, an empty code or one containing a path is rejected, and the default
    // "en" stays active.
    for (const char* unusable : {"cy-gb", "", "../de-at", "de-at/../en"})
        EXPECT_EQ(startWith(unusable)->language(), "en") << unusable;

    // A stored language file in the data folder is found at start-up.
    writeBytes(dataFolder + "/cy-gb.lng", "[TDM]\r\n30037 = Gwariant\r\n");
    EXPECT_EQ(startWith("cy-gb")->language(), "cy-gb");
}

// The window throws only once de-at is active, so switching to the stored language fails; the
// exception does not escape chooseStartupLanguage and the language ends as "en".
TEST(m_translator, StartupFallsBackWhenTheStoredLanguageFails) {
    Translator translator;
    translator.setUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    translator.setLanguage(translator.defaultAvailableLanguage());
    Window window(translator, "TfmMain");
    window.object.onTranslate = [&] {
        if (translator.language() == "de-at")
            throw std::runtime_error("broken window");
    };
    // An empty data folder is passed here.
    translator.chooseStartupLanguage({}, [](const QString&) { return QStringLiteral("de-at"); });
    EXPECT_EQ(translator.language(), "en");
}

TEST(m_translator, LanguageListHasOneEntryPerCaptionSortedWithTheActiveOneChecked) {
    TempDir dir;
    writeBytes(dir.path("cy.lng"), "");
    Translator translator;
    translator.addLanguagePath(dir.path());
    // Languages that never ship, besides English and the test program's de-at.
    translator.setSupportedLocales({QLocale(QLocale::Welsh, QLocale::UnitedKingdom),
                                    QLocale(QLocale::English, QLocale::UnitedStates),
                                    QLocale(QLocale::German, QLocale::Austria),
                                    QLocale(QLocale::English, QLocale::UnitedKingdom),
                                    QLocale(QLocale::German, QLocale::Switzerland),
                                    QLocale(QLocale::Swahili, QLocale::Kenya), QLocale::c()});
    // The code is given upper-case, yet the de-at item is the one checked.
    translator.setLanguage("DE-AT");

    // Only locales with a file or an embedded text reach the menu: cy from the file, de-at
    // embedded, and en once for both English locales; de-ch, sw-ke and C drop out, and the items
    // come sorted by caption.
    const std::vector<i18n::LanguageMenuItem> items = translator.languageMenuItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].caption, "cy - Cymraeg");
    EXPECT_EQ(items[0].code, "cy");
    EXPECT_FALSE(items[0].checked);
    EXPECT_EQ(items[1].caption, QString::fromUtf8("de - Deutsch ( \xC3\x96sterreich )"));
    EXPECT_EQ(items[1].code, "de-at");
    EXPECT_TRUE(items[1].checked);
    EXPECT_EQ(items[2].caption, "en - English");
    EXPECT_EQ(items[2].code, "en");
}

// Without setSupportedLocales the menu comes from the system's locales; however many English ones
// there are, exactly one "en" item appears, checked as the active language.
TEST(m_translator, TheSystemsLocalesListEnglishOnce) {
    Translator translator;
    translator.setLanguage("en");
    int english = 0;
    for (const i18n::LanguageMenuItem& item : translator.languageMenuItems()) {
        if (item.code == "en") {
            ++english;
            EXPECT_EQ(item.caption, "en - English");
            EXPECT_TRUE(item.checked);
        }
    }
    EXPECT_EQ(english, 1);
}

// With true, German in Germany gives the code "de-de" and its country in the caption; with false,
// British English gives plain "en" and "en - English".
TEST(m_translator, LocaleCodesCaptionsAndResourceNames) {
    const i18n::LocaleInfo german =
        Translator::myLocaleInfo(QLocale(QLocale::German, QLocale::Germany), true);
    EXPECT_EQ(german.language, "de");
    EXPECT_EQ(german.country, "de");
    EXPECT_EQ(german.countryLanguage, "de-de");
    EXPECT_EQ(german.caption, "de - Deutsch ( Deutschland )");
    const i18n::LocaleInfo british =
        Translator::myLocaleInfo(QLocale(QLocale::English, QLocale::UnitedKingdom), false);
    EXPECT_EQ(british.countryLanguage, "en");
    EXPECT_EQ(british.caption, "en - English");

    // The C locale yields no code; resource names upper-case the code, turn "-" into "_" and sit
    // under ":/lng/"; English is embedded, "fr" is not.
    EXPECT_EQ(Translator::languageForLocale(QLocale::c(), true), "");
    EXPECT_EQ(Translator::resourceLanguageFileName("pt-br"), "LNG_PT_BR");
    EXPECT_EQ(Translator::resourcePath("en"), ":/lng/LNG_EN");
    EXPECT_TRUE(Translator::isResourceLanguageFileAvailable("en"));
    EXPECT_FALSE(Translator::isResourceLanguageFileAvailable("fr"));
}

// Right-to-left goes by the language part, in any case: "ar" alone and "HE-IL" both count.
TEST(m_translator, ArabicAndHebrewAreWrittenRightToLeft) {
    const std::pair<const char*, bool> cases[] = {
        {"ar-sy", true},  {"HE-IL", true}, {"ar", true},       {"de-de", false},
        {"zh-cn", false}, {"en", false},   {"default", false}, {"", false},
    };
    for (const auto& [code, rightToLeft] : cases)
        EXPECT_EQ(i18n::isRightToLeftLanguage(code), rightToLeft) << code;
}

// The file sits one level above the language folder; each code either tries to reach it or is not
// a plain code, so none is available and fileName is empty for every nonempty one.
TEST(m_translator, CodesThatCouldLeaveTheFolderAreNeverAvailable) {
    TempDir dir;
    QDir().mkpath(dir.path("lng"));
    writeBytes(dir.path("evil.lng"), "[TDM]\r\n30037 = evil\r\n");
    Translator translator;
    translator.addLanguagePath(dir.path("lng"));
    for (const QString code : {"../evil", "lng/../../evil", "evil.lng", "a b", ""}) {
        EXPECT_FALSE(translator.isTranslationAvailable(code)) << code.toStdString();
        if (!code.isEmpty()) {
            EXPECT_EQ(translator.fileName(code), "") << code.toStdString();
        }
    }
    // After setting such a code, no texts reach objects and text() returns a null string.
    translator.setLanguage("../evil");
    EXPECT_TRUE(Window(translator, "Tdm").object.calls.isEmpty());
    EXPECT_TRUE(translator.text("TDM", 30037).isNull());
}

TEST(m_translator, SuppliesTheTextsOfTheCore) {
    auto translator = std::make_unique<Translator>();
    // Registers the translator as the global text source; i18n::text returns the given fallback
    // when the active language has no text, as for 30039 in de-at.
    i18n::setTextSource(translator.get());
    EXPECT_EQ(i18n::text("TDM", 30037, "Expense"), "Expense"); // "default": English
    translator->setLanguage("de-at");
    EXPECT_EQ(i18n::text("TDM", 30037, "Expense"), "Ausgabe");
    EXPECT_EQ(i18n::text("Tdm", 30036, "Income"), "Einnahme");
    EXPECT_EQ(i18n::text("TDM", 30039, "Delete this record?"), "Delete this record?");
    EXPECT_EQ(i18n::text("TfmMain", 29002, "Today"), "Heute");

    // An empty value is a text too: the translator meant it.
    TempDir dir;
    writeBytes(dir.path("xx.lng"), "[TDM]\r\n30037 =\r\n");
    translator->addLanguagePath(dir.path());
    translator->setLanguage("xx");
    // An empty value after "=" is kept as a non-null empty text, so the empty string wins over the
    // fallback.
    EXPECT_FALSE(translator->text("TDM", 30037).isNull());
    EXPECT_EQ(i18n::text("TDM", 30037, "Expense"), "");

    // Destroying the translator clears the global source, after which the fallback is returned
    // again.
    translator.reset();
    EXPECT_EQ(i18n::textSource(), nullptr);
    EXPECT_EQ(i18n::text("TDM", 30037, "Expense"), "Expense");
}

// getTranslator returns the same shared instance on each call, already installed as text source
// and set to the default available language; freeTranslator releases it and clears the source.
TEST(m_translator, TheProcessWideTranslatorSuppliesTheTexts) {
    TempDir dir;
    i18n::setTranslatorAppName("Quillory");
    Translator& translator = i18n::getTranslator();
    EXPECT_EQ(&i18n::getTranslator(), &translator);
    EXPECT_EQ(i18n::textSource(), &translator);
    EXPECT_EQ(translator.language(), translator.defaultAvailableLanguage());
    // i18n::addLanguagePath returns the shared translator and puts the folder at the front of its
    // list.
    EXPECT_EQ(&i18n::addLanguagePath(dir.path()), &translator);
    EXPECT_EQ(translator.pathList().first(), dir.path() + "/");
    i18n::freeTranslator();
    EXPECT_EQ(i18n::textSource(), nullptr);
}

} // namespace
} // namespace quillory::test
