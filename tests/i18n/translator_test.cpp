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

using i18n::TOndrelTranslator;
using i18n::TTranlationLanguageFileType;
using i18n::TTranslatorRegistration;

// A window as the program builds them: translated when created, unregistered when destroyed.
struct TWindow {
    TWindow(TOndrelTranslator& translator, const QString& section)
        : Object(section), Registration(translator, Object) {
        Registration.Translate();
    }
    TRecorder Object;
    TTranslatorRegistration Registration;
};

TEST(Translator, AFileOnDiskTakesPrecedenceOverTheEmbeddedLanguage) {
    TTempDir dir;
    TOndrelTranslator translator;
    translator.AddLanguagePath(dir.Path());
    translator.SetLanguage("en");
    EXPECT_EQ(translator.GetTranslationType("en"), TTranlationLanguageFileType::tlftResource);
    EXPECT_EQ(TWindow(translator, "Tdm").Object.Texts.value(30037), "Expense");

    WriteBytes(dir.Path("en.lng"), "[TDM]\r\n30037 = Outgo\r\n");
    EXPECT_EQ(translator.GetTranslationType("en"), TTranlationLanguageFileType::tlftFile);
    TWindow tdm(translator, "Tdm");
    EXPECT_EQ(tdm.Object.Calls, (QList<QPair<int, QString>>{{30037, "Outgo"}}));
    EXPECT_EQ(translator.Text("TDM", 30037), "Outgo");
}

TEST(Translator, DataFolderThenExecutableFolderThenEmbeddedLanguage) {
    TTempDir exe;
    TTempDir data;
    TOndrelTranslator translator;
    translator.AppendLanguagePath(exe.Path());
    translator.AddLanguagePath(data.Path());
    translator.AddLanguagePath(data.Path() + "/"); // already there
    EXPECT_EQ(translator.PathList(), QStringList({data.Path() + "/", exe.Path() + "/"}));
    EXPECT_EQ(translator.GetPathToWrite(), data.Path() + "/");
    translator.SetLanguage("de-de");
    const auto today = [&] { return TWindow(translator, "TfmMain").Object.Texts.value(29002); };

    EXPECT_EQ(today(), "Heute"); // the test program embeds LNG_DE_DE
    EXPECT_EQ(translator.GetFileName("de-de"),
              exe.Path("de-de.lng")); // candidate in the last folder

    WriteBytes(exe.Path("de-de.lng"), "[TfmMain]\r\n29002 = Heute (exe)\r\n");
    EXPECT_EQ(translator.GetFileName("de-de"), exe.Path("de-de.lng"));
    EXPECT_EQ(today(), "Heute (exe)");

    WriteBytes(data.Path("de-de.lng"), "[TfmMain]\r\n29002 = Heute (data)\r\n");
    EXPECT_EQ(translator.GetFileName("de-de"), data.Path("de-de.lng"));
    EXPECT_EQ(today(), "Heute (data)");
    EXPECT_EQ(translator.GetFileName("de-de", "/x/"), "/x/de-de.lng");
    EXPECT_EQ(translator.GetFileName("DE-DE"), data.Path("de-de.lng"));
}

TEST(Translator, ASectionlessFileReachesEveryObject) {
    TTempDir dir;
    WriteBytes(dir.Path("xx.lng"), "29002 = Heute\r\n30037 = Ausgabe\r\n");
    TOndrelTranslator translator;
    translator.AddLanguagePath(dir.Path());
    translator.SetLanguage("xx");
    const QList<QPair<int, QString>> both{{29002, "Heute"}, {30037, "Ausgabe"}};
    EXPECT_EQ(TWindow(translator, "TfmMain").Object.Calls, both);
    EXPECT_EQ(TWindow(translator, "Tdm").Object.Calls, both);
    EXPECT_EQ(translator.Text("TfmCategory", 30037), "Ausgabe");
}

class TLanguageChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        WriteBytes(FDir.Path("xx.lng"), "[A]\r\n1 = x1\r\n2 = x2\r\n[B]\r\n1 = bx\r\n");
        WriteBytes(FDir.Path("yy.lng"), "[A]\r\n1 = y1\r\n[B]\r\n1 = by\r\n");
        Translator.AddLanguagePath(FDir.Path());
        Translator.SetLanguage("xx");
    }
    TTempDir FDir;
    TOndrelTranslator Translator;
};

TEST_F(TLanguageChangeTest, RegisteredObjectsAreTranslatedAgainInRegistrationOrder) {
    QStringList order;
    TWindow a(Translator, "A");
    TWindow b(Translator, "B");
    a.Object.OnTranslate = [&] { order.append("A"); };
    b.Object.OnTranslate = [&] { order.append("B"); };

    Translator.SetLanguage("yy");
    EXPECT_EQ(order, QStringList({"A", "B"}));
    EXPECT_EQ(a.Object.PostTranslates, 2);
    // Id 2 is missing in yy: the text of xx stays, for the window and for the message text.
    EXPECT_EQ(a.Object.Texts, (QMap<int, QString>{{1, "y1"}, {2, "x2"}}));
    EXPECT_EQ(Translator.Text("A", 1), "y1");
    EXPECT_EQ(Translator.Text("A", 2), "x2");
    EXPECT_EQ(b.Object.Texts.value(1), "by");
}

TEST_F(TLanguageChangeTest, DestroyedObjectsAreNeverCalledAgain) {
    const i18n::ITranslatable* gone = nullptr;
    {
        TWindow window(Translator, "A");
        gone = &window.Object;
        EXPECT_TRUE(Translator.IsRegistered(gone));
    }
    EXPECT_FALSE(Translator.IsRegistered(gone));

    // One window closes another while the language changes.
    TWindow first(Translator, "A");
    auto second = std::make_unique<TWindow>(Translator, "B");
    TWindow third(Translator, "B");
    first.Object.OnTranslate = [&] { second.reset(); };
    Translator.SetLanguage("yy"); // under ASan a call to the closed window would fail here
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(third.Object.Texts.value(1), "by");
    EXPECT_TRUE(Translator.Translate(nullptr));
}

TEST_F(TLanguageChangeTest, SwitchingToTheActiveLanguageDoesNothing) {
    TWindow a(Translator, "A");
    QStringList stored;
    const auto store = [&](const QString& code) { stored.append(code); };

    EXPECT_FALSE(Translator.SwitchLanguage("xx", store));
    EXPECT_FALSE(Translator.SwitchLanguage("", store));
    EXPECT_EQ(a.Object.PostTranslates, 1);
    EXPECT_TRUE(stored.isEmpty());

    EXPECT_TRUE(Translator.SwitchLanguage("yy", store));
    EXPECT_EQ(a.Object.PostTranslates, 2);
    EXPECT_EQ(stored, QStringList{"yy"});
}

TEST(Translator, DefaultAvailableLanguageFromInstallerThenUserLocale) {
    TTempDir dir;
    TOndrelTranslator translator;
    translator.AddLanguagePath(dir.Path());
    translator.SetUserLocale(QLocale(QLocale::Portuguese, QLocale::Brazil));
    EXPECT_EQ(translator.GetDefaultLanguage(), "pt-br");
    EXPECT_EQ(translator.GetDefaultAvailableLanguage(), "default");

    WriteBytes(dir.Path("pt.lng"), "");
    EXPECT_EQ(translator.GetDefaultAvailableLanguage(), "pt");
    WriteBytes(dir.Path("pt-br.lng"), "");
    EXPECT_EQ(translator.GetDefaultAvailableLanguage(), "pt-br");

    translator.SetUserLocale(QLocale(QLocale::Swahili, QLocale::Kenya));
    EXPECT_EQ(translator.GetDefaultAvailableLanguage(), "default");
    EXPECT_FALSE(translator.IsTranslationAvailable("default"));
    translator.SetUserLocale(QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_EQ(translator.GetDefaultAvailableLanguage(), "en");
    translator.SetInstallerLocale(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(translator.GetDefaultAvailableLanguage(), "de-de");
}

TEST(Translator, StartupTakesTheStoredLanguageWhenItIsAvailable) {
    TTempDir home;
    const QString dataFolder = home.Path("Documents/Quillory");
    const auto startWith = [&](const QString& stored, QString* offered = nullptr) {
        auto translator = std::make_unique<TOndrelTranslator>("Quillory");
        translator->SetUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        translator->SetLanguage(translator->GetDefaultAvailableLanguage());
        translator->ChooseStartupLanguage(dataFolder, [&](const QString& defaultCode) {
            if (offered)
                *offered = defaultCode;
            return stored;
        });
        return translator;
    };

    QString offered;
    auto translator = startWith("de-de", &offered);
    EXPECT_EQ(offered, "en");
    EXPECT_EQ(translator->Language(), "de-de");
    EXPECT_TRUE(QDir(dataFolder).exists());
    EXPECT_EQ(translator->PathList().first(), dataFolder + "/");

    for (const char* unusable : {"fr-fr", "", "../de-de", "de-de/../en"})
        EXPECT_EQ(startWith(unusable)->Language(), "en") << unusable;

    // A stored language file in the data folder is found at start-up.
    WriteBytes(dataFolder + "/fr-fr.lng", "[TDM]\r\n30037 = D\xC3\xA9pense\r\n");
    EXPECT_EQ(startWith("fr-fr")->Language(), "fr-fr");
}

TEST(Translator, StartupFallsBackWhenTheStoredLanguageFails) {
    TOndrelTranslator translator;
    translator.SetUserLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    translator.SetLanguage(translator.GetDefaultAvailableLanguage());
    TWindow window(translator, "TfmMain");
    window.Object.OnTranslate = [&] {
        if (translator.Language() == "de-de")
            throw std::runtime_error("broken window");
    };
    translator.ChooseStartupLanguage({}, [](const QString&) { return QStringLiteral("de-de"); });
    EXPECT_EQ(translator.Language(), "en");
}

TEST(Translator, LanguageListHasOneEntryPerCaptionSortedWithTheActiveOneChecked) {
    TTempDir dir;
    WriteBytes(dir.Path("pt.lng"), "");
    TOndrelTranslator translator;
    translator.AddLanguagePath(dir.Path());
    translator.SetSupportedLocales({QLocale(QLocale::Portuguese, QLocale::Brazil),
                                    QLocale(QLocale::English, QLocale::UnitedStates),
                                    QLocale(QLocale::German, QLocale::Austria),
                                    QLocale(QLocale::English, QLocale::UnitedKingdom),
                                    QLocale(QLocale::German, QLocale::Germany),
                                    QLocale(QLocale::Portuguese, QLocale::Portugal),
                                    QLocale(QLocale::Swahili, QLocale::Kenya), QLocale::c()});
    translator.SetLanguage("DE-DE");

    const std::vector<i18n::TLanguageMenuItem> items = translator.GetLanguageMenuItems();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].Caption, "de - Deutsch ( Deutschland )");
    EXPECT_EQ(items[0].Code, "de-de");
    EXPECT_TRUE(items[0].Checked);
    EXPECT_EQ(items[1].Caption, "en - English");
    EXPECT_EQ(items[1].Code, "en");
    EXPECT_FALSE(items[1].Checked);
    EXPECT_EQ(items[2].Caption, "pt - português");
    EXPECT_EQ(items[2].Code, "pt");
}

TEST(Translator, TheSystemsLocalesListEnglishOnce) {
    TOndrelTranslator translator;
    translator.SetLanguage("en");
    int english = 0;
    for (const i18n::TLanguageMenuItem& item : translator.GetLanguageMenuItems()) {
        if (item.Code == "en") {
            ++english;
            EXPECT_EQ(item.Caption, "en - English");
            EXPECT_TRUE(item.Checked);
        }
    }
    EXPECT_EQ(english, 1);
}

TEST(Translator, LocaleCodesCaptionsAndResourceNames) {
    const i18n::TMyLocaleInfo german =
        TOndrelTranslator::GetMyLocaleInfo(QLocale(QLocale::German, QLocale::Germany), true);
    EXPECT_EQ(german.Language, "de");
    EXPECT_EQ(german.Country, "de");
    EXPECT_EQ(german.CountryLanguage, "de-de");
    EXPECT_EQ(german.Caption, "de - Deutsch ( Deutschland )");
    const i18n::TMyLocaleInfo british = TOndrelTranslator::GetMyLocaleInfo(
        QLocale(QLocale::English, QLocale::UnitedKingdom), false);
    EXPECT_EQ(british.CountryLanguage, "en");
    EXPECT_EQ(british.Caption, "en - English");

    EXPECT_EQ(TOndrelTranslator::GetLanguageForLocale(QLocale::c(), true), "");
    EXPECT_EQ(TOndrelTranslator::GetResourceLanguageFileName("pt-br"), "LNG_PT_BR");
    EXPECT_EQ(TOndrelTranslator::GetResourcePath("en"), ":/lng/LNG_EN");
    EXPECT_TRUE(TOndrelTranslator::IsResourceLanguageFileAvailable("en"));
    EXPECT_FALSE(TOndrelTranslator::IsResourceLanguageFileAvailable("fr"));
}

TEST(Translator, CodesThatCouldLeaveTheFolderAreNeverAvailable) {
    TTempDir dir;
    QDir().mkpath(dir.Path("lng"));
    WriteBytes(dir.Path("evil.lng"), "[TDM]\r\n30037 = evil\r\n");
    TOndrelTranslator translator;
    translator.AddLanguagePath(dir.Path("lng"));
    for (const QString code : {"../evil", "lng/../../evil", "evil.lng", "a b", ""}) {
        EXPECT_FALSE(translator.IsTranslationAvailable(code)) << code.toStdString();
        if (!code.isEmpty()) {
            EXPECT_EQ(translator.GetFileName(code), "") << code.toStdString();
        }
    }
    translator.SetLanguage("../evil");
    EXPECT_TRUE(TWindow(translator, "Tdm").Object.Calls.isEmpty());
    EXPECT_TRUE(translator.Text("TDM", 30037).isNull());
}

TEST(Translator, SuppliesTheTextsOfTheCore) {
    auto translator = std::make_unique<TOndrelTranslator>();
    i18n::SetTextSource(translator.get());
    EXPECT_EQ(i18n::Text("TDM", 30037, "Expense"), "Expense"); // "default": English
    translator->SetLanguage("de-de");
    EXPECT_EQ(i18n::Text("TDM", 30037, "Expense"), "Ausgabe");
    EXPECT_EQ(i18n::Text("Tdm", 30036, "Income"), "Einnahme");
    EXPECT_EQ(i18n::Text("TDM", 30039, "Delete this record?"), "Delete this record?");
    EXPECT_EQ(i18n::Text("TfmMain", 29002, "Today"), "Heute");

    // An empty value is a text too: the translator meant it.
    TTempDir dir;
    WriteBytes(dir.Path("xx.lng"), "[TDM]\r\n30037 =\r\n");
    translator->AddLanguagePath(dir.Path());
    translator->SetLanguage("xx");
    EXPECT_FALSE(translator->Text("TDM", 30037).isNull());
    EXPECT_EQ(i18n::Text("TDM", 30037, "Expense"), "");

    translator.reset();
    EXPECT_EQ(i18n::TextSource(), nullptr);
    EXPECT_EQ(i18n::Text("TDM", 30037, "Expense"), "Expense");
}

TEST(Translator, TheProcessWideTranslatorSuppliesTheTexts) {
    TTempDir dir;
    i18n::SetTranslatorAppName("Quillory");
    TOndrelTranslator& translator = i18n::GetTranslator();
    EXPECT_EQ(&i18n::GetTranslator(), &translator);
    EXPECT_EQ(i18n::TextSource(), &translator);
    EXPECT_EQ(translator.Language(), translator.GetDefaultAvailableLanguage());
    EXPECT_EQ(&i18n::AddLanguagePath(dir.Path()), &translator);
    EXPECT_EQ(translator.PathList().first(), dir.Path() + "/");
    i18n::FreeTranslator();
    EXPECT_EQ(i18n::TextSource(), nullptr);
}

} // namespace
} // namespace quillory::test
