// The names users' files hold, pinned byte for byte: a rename in the code must never reach
// a language file, a settings file or a budget file.
#include "app/app_folders.h"
#include "app/settings_keys.h"
#include "app/settings_store.h"
#include "db/application_schema.h"
#include "i18n/texts.h"
#include "i18n/translator.h"
#include "import/csv_mapping_memory.h"
#include "import/csv_reader.h"
#include "session/budget_session.h"
#include "ui/dialogs/approval_dialog.h"
#include "ui/dialogs/bulk_delete_dialog.h"
#include "ui/dialogs/category_dialog.h"
#include "ui/dialogs/csv_mapping_dialog.h"
#include "ui/dialogs/password_dialog.h"
#include "ui/dialogs/recurring_dialog.h"
#include "ui/dialogs/replace_category_dialog.h"
#include "ui/dialogs/starter_categories_dialog.h"
#include "ui/dialogs/transaction_dialog.h"
#include "ui/dialogs/transaction_list_dialog.h"
#include "ui/i18n/translation_editor.h"
#include "ui/main_window/main_window.h"

#include <QSet>
#include <gtest/gtest.h>
#include <string_view>

namespace quillory {
namespace {

// One pinned name: constant is the expression's source text, value is what it holds now, and
// stored is the text users' files contain. A mismatch fails and prints the constant.
struct Pin {
    const char* constant;
    std::string_view value;
    std::string_view stored;
};
// clang-format off
#define PIN(constant, stored) Pin{#constant, constant, stored}
// Setting keys are objects, so their name member is compared, while the key expression itself is
// recorded as text.
#define PIN_KEY(key, stored) Pin{#key, key.name, stored}
// clang-format on

const Pin kPins[] = {
    // language file sections
    PIN(MainWindow::kLanguageSection, "TfmMain"),
    PIN(PasswordDialog::kLanguageSection, "TfmDBPassword"),
    PIN(ChangePasswordDialog::kLanguageSection, "TfmSetDBPassword"),
    PIN(TransactionDialog::kLanguageSection, "TfmTransaction"),
    PIN(CategoryDialog::kLanguageSection, "TfmCategory"),
    PIN(ReplaceCategoryDialog::kLanguageSection, "TfmReplaceDeletingCategory"),
    PIN(StarterCategoriesDialog::kLanguageSection, "TfmInitialSetup"),
    PIN(TransactionListDialog::kLanguageSection, "TfmTransactionView"),
    PIN(BulkDeleteDialog::kLanguageSection, "TfmBulkDelete"),
    PIN(RecurringDialog::kLanguageSection, "TfmSchedule"),
    PIN(ApprovalDialog::kLanguageSection, "TfmApproveTransactions"),
    PIN(TranslationEditor::kLanguageSection, "TfmSelfTranslate"),
    PIN(BudgetSession::kLanguageSection, "Tdm"),
    PIN(i18n::kCoreSection, "TDM"),
    PIN(i18n::kMainWindowSection, "TfmMain"),
    PIN(kCsvLanguageSection, "TfmCSVConfig"),
    PIN(CsvMappingDialog::kLanguageSection, "TfmCSVConfig"),
    PIN(i18n::kDefaultSectionName, "---default---"),
    // language files and resources, and the code of no translation
    PIN(i18n::kLanguageFileSuffix, ".lng"),
    PIN(i18n::kLanguageResourceFolder, ":/lng/"),
    PIN(i18n::kLanguageResourcePrefix, "LNG_"),
    PIN(i18n::kNoTranslationCode, "default"),
    // settings: where the file is, and its keys
    PIN(kSettingsName, "quillory"),
    PIN(kSettingsFolderName, "Vexmoor"),
    PIN(kDataFolderName, "Quillory"),
    PIN(kCsvMappingsFileName, "csv-mappings.json"),
    PIN_KEY(keys::kLaunches, "launches"),
    PIN_KEY(keys::kLanguage, "language"),
    PIN_KEY(keys::kDb, "DB"),
    PIN_KEY(keys::kDbFilesCount, "DBFiles\\Count"),
    PIN_KEY(keys::kBudgetFileName, "BudgetFile\\%1\\FileName"),
    PIN_KEY(keys::kBudgetFileAlias, "BudgetFile\\%1\\Alias"),
    PIN_KEY(keys::kBackupLocation, "Backup\\Location"),
    PIN_KEY(keys::kBackupSuffix, "Backup\\Suffix"),
    PIN_KEY(keys::kBackupHistories, "Backup\\Histories"),
    PIN_KEY(keys::kBackupHistoryList, "Backup\\HistoryList\\%1"),
    PIN_KEY(keys::kLastTransaction, "%1_LastTransaction"),
    PIN_KEY(keys::kInstalled, "installed"),
    PIN_KEY(keys::kFormTop, "formtop"),
    PIN_KEY(keys::kFormLeft, "formleft"),
    PIN_KEY(keys::kFormWidth, "formwidth"),
    PIN_KEY(keys::kFormHeight, "formheight"),
    PIN_KEY(keys::kMaximized, "Maximized"),
    PIN_KEY(keys::kNetbook, "Netbook"),
    PIN_KEY(keys::kHideHelpPanel, "fmMain\\HideHelpPanel"),
    PIN_KEY(keys::kChart1Width, "Chart1_Width"),
    PIN_KEY(keys::kCategoriesBottomHeight, "paCategoriesBottom_Height"),
    PIN_KEY(keys::kAlternateRowColor, "%1_AlternateRowColor"),
    PIN_KEY(keys::kGridWidths, "%1_width"),
    PIN_KEY(keys::kGridSort, "%1_sort"),
    PIN_KEY(keys::kQifDateFormat, "Import/QIFDateFormat"),
    PIN_KEY(keys::kIssuePage, "IssuePage"),
    PIN_KEY(keys::kUpdateServer, "Update\\Server"),
    PIN_KEY(keys::kUpdateAllowHttp, "Update\\AllowHttp"),
    PIN_KEY(keys::kUpdatePublicKey, "Update\\PublicKey"),
    PIN_KEY(keys::kTranslationSite, "Translation\\Site"),
    PIN_KEY(keys::kSupportEmail, "SupportEmail"),
    PIN(grids::kTransactions, "grTransactions"),
    PIN(grids::kCategories, "grCategories"),
    PIN(grids::kCategoryTransactions, "grTransCat"),
    PIN(grids::kRecurring, "grSchedule"),
    // the budget file's tables and columns
    PIN(tables::kCategories, "categories"),
    PIN(tables::kRecurring, "schedule"),
    PIN(tables::kTransactions, "transactions"),
    PIN(tables::kCategoryRules, "catimle"),
    PIN(columns::kCategoryId, "catid"),
    PIN(columns::kName, "name"),
    PIN(columns::kTypeId, "typeid"),
    PIN(columns::kColor, "color"),
    PIN(columns::kBackColor, "backcolor"),
    PIN(columns::kGroupName, "groupname"),
    PIN(columns::kRecurringId, "atid"),
    PIN(columns::kNextDate, "tnext"),
    PIN(columns::kEndDate, "tend"),
    PIN(columns::kRecurrenceType, "stype"),
    PIN(columns::kInflow, "inflow"),
    PIN(columns::kOutflow, "outflow"),
    PIN(columns::kNotes, "notes"),
    PIN(columns::kHold, "hold"),
    PIN(columns::kTransactionId, "tid"),
    PIN(columns::kDate, "tdate"),
    PIN(columns::kReference, "reference"),
    PIN(columns::kAccount, "account"),
    PIN(columns::kStamp, "stamp"),
    PIN(columns::kRuleId, "cilid"),
    PIN(columns::kPatternType, "patterntype"),
    PIN(columns::kPattern, "pattern"),
    PIN(columns::kOrder, "vorder"),
};

// The values are compared as string_view, byte for byte, so a change in case, spacing or escaping
// fails. The store's main section is checked directly because it is not in the table.
TEST(StoredNames, StayByteForByte) {
    for (const Pin& pin : kPins)
        EXPECT_EQ(pin.value, pin.stored) << pin.constant;
    EXPECT_EQ(SettingsStore::kMainSection, "main");
}

// A setting key listed in kAllSettingKeys whose name matches no pinned value fails here and is
// reported by name, so a new key cannot go unpinned.
TEST(StoredNames, EveryKeyOfTheTableIsPinned) {
    QSet<QString> pinned;
    for (const Pin& pin : kPins)
        pinned.insert(QString::fromUtf8(pin.value.data(), qsizetype(pin.value.size())));
    for (const SettingKey& key : kAllSettingKeys) {
        const QString name = QString::fromUtf8(key.name.data(), qsizetype(key.name.size()));
        EXPECT_TRUE(pinned.contains(name)) << name.toStdString();
    }
}

// Rebuilds each table of ApplicationSchema as "table: columns | indexes" in declaration order and
// compares the result with the expected list. The order of tables, of columns and of indexes
// therefore all count. Nothing after "|" means the table declares no index.
TEST(StoredNames, TheSchemaDeclaresThePinnedTablesColumnsAndIndexes) {
    // Each table: its columns in order, then its indexes (each named after its column).
    const QStringList expected = {
        "categories: catid name typeid color backcolor groupname | groupname",
        "schedule: atid tnext tend stype inflow outflow catid typeid notes hold |",
        "transactions: tid tdate inflow outflow catid typeid atid notes reference account stamp "
        "| tdate catid typeid atid reference stamp",
        "catimle: cilid patterntype pattern catid vorder |",
    };
    QStringList declared;
    for (const TableStructure& table : ApplicationSchema().tables) {
        QString line = table.name + u':';
        for (const FieldDescription& field : table.fields)
            line += u' ' + field.name;
        line += QStringLiteral(" |");
        for (const IndexDescription& index : table.indexes) {
            // An index's name must equal its definition, so the name listed is also what it
            // indexes.
            EXPECT_EQ(index.name, index.definition);
            line += u' ' + index.name;
        }
        declared.append(line);
    }
    EXPECT_EQ(declared, expected);
}

} // namespace
} // namespace quillory
