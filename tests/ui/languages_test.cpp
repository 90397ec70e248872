// The interface in other languages: switching re-translates what is open, right-to-left
// languages turn the layout round, and no menu or dialog offers one accelerator twice.

#include "app/budget_file_registry.h"
#include "app/settings_keys.h"
#include "db/backup.h"
#include "i18n/translator.h"
#include "support/language_texts.h"
#include "ui/dialog_hooks.h"
#include "ui/dialogs/approval_dialog.h"
#include "ui/dialogs/backup_settings_dialog.h"
#include "ui/dialogs/budget_file_dialog.h"
#include "ui/dialogs/budget_file_manager_dialog.h"
#include "ui/dialogs/bulk_delete_dialog.h"
#include "ui/dialogs/category_dialog.h"
#include "ui/dialogs/password_dialog.h"
#include "ui/dialogs/recurring_dialog.h"
#include "ui/dialogs/replace_category_dialog.h"
#include "ui/dialogs/starter_categories_dialog.h"
#include "ui/dialogs/transaction_dialog.h"
#include "ui/dialogs/transaction_list_dialog.h"
#include "ui/i18n/translation_editor.h"
#include "ui/main_window/main_menu.h"
#include "ui/main_window/side_bar.h"
#include "ui/main_window/transactions_tab.h"
#include "ui/widgets/data_grid.h"
#include "ui_fixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>

namespace quillory::test {
namespace {

// The texts the translator reads for code: a file in the data folder or the embedded one.
class ActiveTexts {
public:
    // Reads the lines the translator has for code and groups them by section name in lower case,
    // then by id. A repeated id in one section keeps its last text, because QHash::insert replaces
    // an existing entry.
    explicit ActiveTexts(const QString& code) {
        QStringList lines;
        EXPECT_TRUE(i18n::getTranslator().languageFile(code, lines)) << code.toStdString();
        for (const i18n::LanguageSection& section : i18n::parseLanguageFile(lines)) {
            QHash<int, QString>& texts = m_texts[section.name.toLower()];
            for (const QString& line : section.lines) {
                const i18n::TranslationLine parsed = i18n::parseTranslationLine(line);
                texts.insert(parsed.id, parsed.text);
            }
        }
    }
    // The section is lower-cased like the stored keys, so "TfmMain" matches whatever case the file
    // uses. A missing text gives an empty string and a failure naming the section and id.
    QString operator()(const char* section, int id) const {
        const QString text = m_texts.value(QString::fromLatin1(section).toLower()).value(id);
        EXPECT_FALSE(text.isEmpty()) << section << " " << id;
        return text;
    }

private:
    QHash<QString, QHash<int, QString>> m_texts;
};

struct LanguageCase {
    const char* code;
    bool rightToLeft;
};
// Three languages, of which only ar-sy is right to left.
const LanguageCase kLanguageCases[] = {{"de-de", false}, {"ar-sy", true}, {"zh-cn", false}};

// Builds the Site value a TranslationEditor needs. The defaults are only used to construct editors
// in these tests.
TranslationEditor::Site testSite(const QString& address = QStringLiteral("http://127.0.0.1:9/")) {
    return {QStringLiteral("quillory"), QStringLiteral("0.1.0.0"), address,
            QStringLiteral("support@example.org")};
}

TEST_F(GuiTest, SwitchingLanguageRetranslatesEveryOpenWindowAndTurnsRightToLeft) {
    RunningApp app;
    MainWindow& w = app.window();
    // The transaction dialog and translation editor are opened before any switch, to show that
    // windows already open are retranslated.
    TransactionDialog editor(app.dm(), w, &w);
    TranslationEditor translationEditor(i18n::getTranslator().language(), testSite(), &w);
    editor.show();
    QApplication::processEvents();
    // The English geometry is the baseline for which side the side bar and tabs should be on in
    // each language.
    const QRect sideBarLtr = w.sideBar()->geometry();
    const QRect tabsLtr = w.mainTabs()->geometry();

    for (const LanguageCase& language : kLanguageCases) {
        SCOPED_TRACE(language.code);
        ASSERT_TRUE(w.switchLanguage(language.code));
        QApplication::processEvents();
        const ActiveTexts texts(language.code);
        // Each visible text must equal the language file's text for that section and id, looked up
        // through ActiveTexts.
        EXPECT_EQ(w.mainTabs()->tabText(MainWindow::tabTransactions), texts("TfmMain", 29075));
        EXPECT_EQ(w.mainTabs()->tabText(MainWindow::tabCategories), texts("TfmMain", 29012));
        EXPECT_EQ(w.findChild<QAction*>("mnOpenFileManager")->text(), texts("TfmMain", 29049));
        EXPECT_EQ(w.findChild<QMenu*>("mnLanguage")->title(), texts("TfmMain", 29138));
        EXPECT_EQ(w.findChild<QAction*>("mnTranslation")->text(), texts("TfmMain", 29139));
        EXPECT_EQ(child<QPushButton>(editor, "btSave")->text(), texts("TfmTransaction", 28006));
        EXPECT_EQ(translationEditor.windowTitle(), texts("TfmSelfTranslate", 32001));
        EXPECT_EQ(child<QPushButton>(translationEditor, "btLoad")->text(),
                  texts("TfmSelfTranslate", 32007));
        EXPECT_EQ(child<QPushButton>(translationEditor, "btSave")->text(),
                  texts("TfmSelfTranslate", 32010));

        const Qt::LayoutDirection direction =
            language.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
        EXPECT_EQ(QGuiApplication::layoutDirection(), direction);
        EXPECT_EQ(w.layoutDirection(), direction);
        EXPECT_EQ(editor.layoutDirection(), direction);
        // The side bar and the tabs change sides.
        const bool sideBarFirst =
            w.sideBar()->geometry().center().x() < w.mainTabs()->geometry().center().x();
        EXPECT_EQ(sideBarFirst, sideBarLtr.center().x() < tabsLtr.center().x()
                                    ? !language.rightToLeft
                                    : language.rightToLeft);
    }
    // Switching back to English restores left-to-right, so later tests start from the usual state.
    ASSERT_TRUE(w.switchLanguage("en"));
    EXPECT_EQ(QGuiApplication::layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(w.mainTabs()->tabText(MainWindow::tabTransactions), "Transactions");
}

TEST_F(GuiTest, LanguageMenuListsTheShippedLanguagesAndChecksTheActiveOne) {
    RunningApp app;
    MainWindow& w = app.window();
    QMenu* menu = w.findChild<QMenu*>("mnLanguage");
    ASSERT_NE(menu, nullptr);
    // "EN" in upper case; the check mark below still lands on "en".
    ASSERT_TRUE(w.switchLanguage("EN"));
    // Emitting aboutToShow builds the language items, as opening the menu would.
    Q_EMIT menu->aboutToShow();
    QStringList codes;
    QString checked;
    for (QAction* action : menu->actions()) {
        const QString name = action->objectName();
        if (!name.startsWith("mnLanguage_"))
            continue;
        // mid(11) strips the 11-character "mnLanguage_" prefix: "mnLanguage_de-de" gives "de-de".
        codes.append(name.mid(11));
        if (action->isChecked())
            checked = name.mid(11);
    }
    EXPECT_EQ(checked, "en"); // the check mark ignores letter case
    QStringList expected = shippedLanguageCodes();
    // English is expected in the menu as well, so it is added to the shipped codes.
    expected.append("en");
    for (const QString& code : expected)
        EXPECT_TRUE(codes.contains(code)) << code.toStdString();
    // The translation item comes after all the languages.
    EXPECT_EQ(menu->actions().last()->objectName(), "mnTranslation");
    if (shippedLanguageCodes().contains("de-de")) {
        QAction* german = w.findChild<QAction*>("mnLanguage_de-de");
        ASSERT_NE(german, nullptr);
        EXPECT_EQ(german->text(), "de - Deutsch ( Deutschland )");
    }

    // Choosing the active language again changes and stores nothing.
    ASSERT_TRUE(w.switchLanguage("en"));
    // The marker shows whether the setting is written: choosing the active language must leave it
    // as it is.
    writeSettingString(app.storage(), keys::kLanguage, "marker");
    // Rebuilding the menu first ensures "mnLanguage_en" exists for the lookup.
    Q_EMIT menu->aboutToShow();
    w.findChild<QAction*>("mnLanguage_en")->trigger();
    EXPECT_EQ(readSettingString(app.storage(), keys::kLanguage), "marker");
    EXPECT_EQ(i18n::getTranslator().language(), "en");
}

// The letter after a single "&", lower case; none when the text has no accelerator.
QChar mnemonicOf(const QString& text) {
    // "&&" is a literal ampersand and is skipped whole: "Save && &Close" gives 'c', and "&File"
    // gives 'f'. The loop stops one short of the end, so a trailing "&" counts as nothing, and the
    // result is a null QChar when there is no accelerator.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (text[i + 1] == u'&') {
            ++i;
            continue;
        }
        return text[i + 1].toLower();
    }
    return {};
}

// Fails for every accelerator that two of texts share.
void expectDistinctMnemonics(const QString& where, const QStringList& texts) {
    // seen maps each accelerator to the last text that used it. A clash fails, naming both texts,
    // and then the newer text replaces the older one, so a third clash is reported against the
    // second.
    QHash<QChar, QString> seen;
    for (const QString& text : texts) {
        const QChar key = mnemonicOf(text);
        if (key.isNull())
            continue;
        EXPECT_FALSE(seen.contains(key))
            << where.toStdString() << ": \"" << seen.value(key).toStdString() << "\" and \""
            << text.toStdString() << "\"";
        seen.insert(key, text);
    }
}

// The accelerators within window (its buttons, labels with a buddy, group boxes, tabs and menu
// bar) and within each of its menus.
void expectDistinctMnemonicsIn(QWidget& window, const QString& language) {
    // Top-level texts are checked as one group and each menu as its own group, because a menu's
    // accelerators only compete with items in that menu.
    const QString where = language + " " + window.objectName();
    QStringList texts;
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (button->isVisibleTo(&window))
            texts.append(button->text());
    }
    for (QLabel* label : window.findChildren<QLabel*>()) {
        // Only labels with a buddy count, since a label's accelerator has an effect only through
        // its buddy.
        if (label->buddy() && label->isVisibleTo(&window))
            texts.append(label->text());
    }
    for (QGroupBox* box : window.findChildren<QGroupBox*>()) {
        if (box->isVisibleTo(&window))
            texts.append(box->title());
    }
    for (QTabBar* bar : window.findChildren<QTabBar*>()) {
        // All tabs count, whether or not the current one is shown.
        for (int i = 0; i < bar->count(); ++i)
            texts.append(bar->tabText(i));
    }
    if (auto* main = qobject_cast<QMainWindow*>(&window)) {
        for (QAction* action : main->menuBar()->actions())
            texts.append(action->text());
    }
    expectDistinctMnemonics(where, texts);
    for (QMenu* menu : window.findChildren<QMenu*>()) {
        Q_EMIT menu->aboutToShow(); // menus built on opening
        QStringList items;
        for (QAction* action : menu->actions()) {
            // Separators and hidden items are skipped, since they offer no accelerator.
            if (!action->isSeparator() && action->isVisible())
                items.append(action->text());
        }
        expectDistinctMnemonics(where + " menu " + menu->objectName() + " (" + menu->title() + ")",
                                items);
    }
}

TEST_F(GuiTest, NoMenuOrDialogOffersOneAcceleratorTwiceInAnyLanguage) {
    RunningApp app;
    MainWindow& w = app.window();
    // Food is needed by the replace-category and transaction-list dialogs below.
    const int food = app.addCategory("Food", ctExpense);
    QStringList languages = shippedLanguageCodes();
    languages.prepend("en");
    for (const QString& code : languages) {
        SCOPED_TRACE(code.toStdString());
        w.switchLanguage(code);
        expectDistinctMnemonicsIn(w, code);

        BudgetFileEntry entry;
        // The dialogs are built anew after each switch so they start in that language; the
        // unique_ptrs destroy them at the end of each pass.
        std::vector<std::unique_ptr<QDialog>> dialogs;
        dialogs.push_back(std::make_unique<ApprovalDialog>(app.dm(), w, &w));
        dialogs.push_back(std::make_unique<BackupSettingsDialog>(BackupSettings{}, &w));
        dialogs.push_back(std::make_unique<BudgetFileDialog>(app.app().registry(), entry, nullptr,
                                                             BudgetFileDialog::Mode::Add, &w));
        dialogs.push_back(std::make_unique<BudgetFileManagerDialog>(app.app(), nullptr, &w));
        dialogs.push_back(std::make_unique<BulkDeleteDialog>(day(2024, 1, 1), &w));
        dialogs.push_back(std::make_unique<CategoryDialog>(&w));
        dialogs.push_back(std::make_unique<PasswordDialog>(&w));
        dialogs.push_back(std::make_unique<ChangePasswordDialog>(&w));
        dialogs.push_back(std::make_unique<RecurringDialog>(app.dm(), w, &w));
        dialogs.push_back(std::make_unique<ReplaceCategoryDialog>(app.dm(), w, food, &w));
        dialogs.push_back(std::make_unique<StarterCategoriesDialog>(
            StarterCategoriesDialog::starterCategories(), &w));
        dialogs.push_back(std::make_unique<TransactionDialog>(app.dm(), w, &w));
        dialogs.push_back(std::make_unique<TransactionListDialog>(
            app.dm(), w, TransactionListDialog::rangeMonth, food, day(2024, 6, 1), &w));
        dialogs.push_back(
            std::make_unique<TranslationEditor>(i18n::getTranslator().language(), testSite(), &w));
        for (const auto& dialog : dialogs)
            expectDistinctMnemonicsIn(*dialog, code);
    }
    // Leave the interface in English for the tests that follow.
    w.switchLanguage("en");
}

// Every visible button and tab of window shows its whole text.
void expectTextsFit(QWidget& window, const std::string& where) {
    // Hidden buttons, empty texts and buttons whose parent is a QTabBar are skipped.
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisible() || button->text().isEmpty() ||
            qobject_cast<QTabBar*>(button->parentWidget()))
            continue;
        QString text = button->text();
        // Removes each "&" not followed by another one: "Save && &Close" becomes "Save & Close",
        // leaving the text that is actually drawn.
        text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
        // The measured text must fit the button's full width; no margin is allowed here.
        const int needed = button->fontMetrics().horizontalAdvance(text);
        EXPECT_LE(needed, button->width()) << where << ": " << button->objectName().toStdString()
                                           << " cuts " << text.toStdString();
    }
}

// One language's screenshot: its code, the output file, six category names and nine notes as
// UTF-8, in the order the comments give.
struct ShotData {
    const char* code;
    const char* file;
    // Categories and notes as a household of that language writes them.
    const char* categories[6]; // groceries, rent, car, dining, salary, gifts
    const char* notes[9];
};

// The same three languages as kLanguageCases, each with its own screenshot file.
const ShotData kShots[] = {
    {"de-de",
     "main-window-de.png",
     {"Lebensmittel", "Miete", "Auto", "Restaurant", "Gehalt", "Geschenke"},
     {"Miete Juni", "Monatsgehalt", "Wocheneinkauf", "Tanken", "Pizza mit Freunden",
      "Mixer zur\xC3\xBC"
      "ckgegeben",
      "Wochenmarkt", "Inspektion und \xC3\x96lwechsel", "Geburtstagsgeschenk"}},
    {"ar-sy",
     "main-window-ar.png",
     {"\xD8\xA8\xD9\x82\xD8\xA7\xD9\x84\xD8\xA9", "\xD8\xA5\xD9\x8A\xD8\xAC\xD8\xA7\xD8\xB1",
      "\xD8\xB3\xD9\x8A\xD8\xA7\xD8\xB1\xD8\xA9", "\xD9\x85\xD8\xB7\xD8\xA7\xD8\xB9\xD9\x85",
      "\xD8\xB1\xD8\xA7\xD8\xAA\xD8\xA8", "\xD9\x87\xD8\xAF\xD8\xA7\xD9\x8A\xD8\xA7"},
     {"\xD8\xA5\xD9\x8A\xD8\xAC\xD8\xA7\xD8\xB1 \xD8\xAD\xD8\xB2\xD9\x8A\xD8\xB1\xD8\xA7\xD9\x86",
      "\xD8\xA7\xD9\x84\xD8\xB1\xD8\xA7\xD8\xAA\xD8\xA8 "
      "\xD8\xA7\xD9\x84\xD8\xB4\xD9\x87\xD8\xB1\xD9\x8A",
      "\xD8\xAA\xD8\xB3\xD9\x88\xD9\x82 \xD8\xA7\xD9\x84\xD8\xA3\xD8\xB3\xD8\xA8\xD9\x88\xD8\xB9",
      "\xD9\x88\xD9\x82\xD9\x88\xD8\xAF",
      "\xD8\xB9\xD8\xB4\xD8\xA7\xD8\xA1 \xD9\x85\xD8\xB9 "
      "\xD8\xA7\xD9\x84\xD8\xA3\xD8\xB5\xD8\xAF\xD9\x82\xD8\xA7\xD8\xA1",
      "\xD8\xA5\xD8\xB1\xD8\xAC\xD8\xA7\xD8\xB9 \xD8\xAE\xD9\x84\xD8\xA7\xD8\xB7",
      "\xD8\xB3\xD9\x88\xD9\x82 \xD8\xA7\xD9\x84\xD8\xAE\xD8\xB6\xD8\xA7\xD8\xB1",
      "\xD8\xB5\xD9\x8A\xD8\xA7\xD9\x86\xD8\xA9 "
      "\xD8\xA7\xD9\x84\xD8\xB3\xD9\x8A\xD8\xA7\xD8\xB1\xD8\xA9",
      "\xD9\x87\xD8\xAF\xD9\x8A\xD8\xA9 \xD8\xB9\xD9\x8A\xD8\xAF "
      "\xD9\x85\xD9\x8A\xD9\x84\xD8\xA7\xD8\xAF"}},
    {"zh-cn",
     "main-window-zh.png",
     {"\xE6\x9D\x82\xE8\xB4\xA7", "\xE6\x88\xBF\xE7\xA7\x9F", "\xE6\xB1\xBD\xE8\xBD\xA6",
      "\xE9\xA4\x90\xE9\xA5\xAE", "\xE5\xB7\xA5\xE8\xB5\x84", "\xE7\xA4\xBC\xE9\x87\x91"},
     {"\xE5\x85\xAD\xE6\x9C\x88\xE6\x88\xBF\xE7\xA7\x9F", "\xE6\x9C\x88\xE8\x96\xAA",
      "\xE6\xAF\x8F\xE5\x91\xA8\xE9\x87\x87\xE8\xB4\xAD", "\xE5\x8A\xA0\xE6\xB2\xB9",
      "\xE5\x92\x8C\xE6\x9C\x8B\xE5\x8F\x8B\xE5\x90\x83\xE6\x8A\xAB\xE8\x90\xA8",
      "\xE9\x80\x80\xE8\xB4\xA7\xE6\x90\x85\xE6\x8B\x8C\xE6\x9C\xBA",
      "\xE5\x86\x9C\xE8\xB4\xB8\xE5\xB8\x82\xE5\x9C\xBA",
      "\xE4\xBF\x9D\xE5\x85\xBB\xE5\x92\x8C\xE6\x8D\xA2\xE6\x9C\xBA\xE6\xB2\xB9",
      "\xE7\x94\x9F\xE6\x97\xA5\xE7\xA4\xBC\xE7\x89\xA9"}},
};

TEST_F(GuiTest, ScreenshotsOfTheMainWindowInGermanArabicAndChinese) {
    for (const ShotData& shot : kShots) {
        SCOPED_TRACE(shot.code);
        // A fresh home, reset hooks and a new app for each language keep one language's data out
        // of the next one's screenshot.
        TempHome home; // a budget file of that household alone
        ui::hooks::reset();
        RunningApp app;
        MainWindow& w = app.window();
        ASSERT_TRUE(w.switchLanguage(shot.code));
        // The category and note texts are UTF-8 bytes, so each one is turned into a QString
        // through fromUtf8.
        const auto name = [](const char* utf8) { return QString::fromUtf8(utf8); };
        const int groceries =
            app.addCategory(name(shot.categories[0]), ctExpense, 0x00B4F0C8, 0x00205020);
        const int rent =
            app.addCategory(name(shot.categories[1]), ctExpense, 0x00D2C8F0, 0x00402040);
        const int car = app.addCategory(name(shot.categories[2]), ctExpense);
        const int dining =
            app.addCategory(name(shot.categories[3]), ctExpense, 0x0080D0FF, 0x00004080);
        const int salary =
            app.addCategory(name(shot.categories[4]), ctIncome, 0x00C0FFC0, 0x00006000);
        const int gifts = app.addCategory(name(shot.categories[5]), ctIncome);
        // note indexes shot.notes; index 2 is used twice, so ten rows use nine notes.
        const struct {
            int day, type, cat;
            double amount;
            int note;
        } rows[] = {
            {1, ttExpense, rent, 1250, 0},       {1, ttIncome, salary, 3420.55, 1},
            {2, ttExpense, groceries, 84.37, 2}, {3, ttExpense, car, 52.10, 3},
            {4, ttExpense, dining, 38.50, 4},    {6, ttRefund, groceries, 12.99, 5},
            {8, ttExpense, groceries, 61.80, 6}, {9, ttExpense, car, 240, 7},
            {12, ttIncome, gifts, 100, 8},       {13, ttExpense, groceries, 73.45, 2},
        };
        for (const auto& r : rows)
            app.addTransaction({2024, 6, r.day}, r.type, r.cat, r.amount, name(shot.notes[r.note]));
        w.showMonthOf(day(2024, 6, 15));
        // Marks all views as needing a refresh, so the added rows are shown in June's views.
        w.period().markDirty(PeriodController::dvAll, true);
        // A fixed size makes the screenshots comparable and fixes the widths expectTextsFit
        // measures against.
        w.resize(1100, 720);
        w.grTransactions()->table().last();
        QApplication::processEvents();
        // All ten June rows are listed.
        EXPECT_EQ(w.grTransactions()->model().rowCount(), 10);
        // The fit check runs after processEvents, once the widgets are laid out at the new size.
        expectTextsFit(w, shot.code);
        const QString folder = QStringLiteral(QUILLORY_ARTIFACTS_DIR);
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(w.grab().save(folder + "/" + shot.file));
        // Back to English before the next language's app starts.
        ASSERT_TRUE(w.switchLanguage("en"));
    }
}

} // namespace
} // namespace quillory::test
