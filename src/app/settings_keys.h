#pragma once
// Every settings key the program uses, with its type and default, in one table. A name holding
// "%1" is a family of keys: the placeholder is filled with an alias, a grid name or an entry
// number, in the name and in the default alike.

#include "app/settings_store.h"

#include <QString>
#include <array>
#include <string_view>

namespace quillory {

enum class SettingType {
    String,     // stored unchanged
    Utf8String, // any character, cut to 255 bytes of UTF-8 (SettingsStore::writeUtf8String)
    Path,       // a full path: any character, stored whole
    Integer,
    Boolean,
    Float,
    Date,
    StringList,
};

enum class SettingStore { Keys, Structured };

struct SettingKey {
    std::string_view name;
    SettingType type;
    // The default as stored text; empty where the reader supplies it (absent, computed at run
    // time, or the window's designed size).
    std::string_view defaultValue;
    SettingStore store = SettingStore::Keys;
};

namespace keys {
inline constexpr SettingKey kLaunches{"launches", SettingType::Integer, "0"};
inline constexpr SettingKey kLanguage{"language", SettingType::String, ""};
inline constexpr SettingKey kDb{"DB", SettingType::Path, ""};
inline constexpr SettingKey kDbFilesCount{"DBFiles\\Count", SettingType::Integer, "0",
                                          SettingStore::Structured};
inline constexpr SettingKey kBudgetFileName{"BudgetFile\\%1\\FileName", SettingType::Path, "",
                                            SettingStore::Structured};
inline constexpr SettingKey kBudgetFileAlias{"BudgetFile\\%1\\Alias", SettingType::Utf8String,
                                             "File%1", SettingStore::Structured};
inline constexpr SettingKey kBackupLocation{"Backup\\Location", SettingType::Path, ""};
inline constexpr SettingKey kBackupSuffix{"Backup\\Suffix", SettingType::Utf8String, "_backup"};
inline constexpr SettingKey kBackupHistories{"Backup\\Histories", SettingType::Integer, "3"};
inline constexpr SettingKey kBackupHistoryList{"Backup\\HistoryList\\%1", SettingType::StringList,
                                               ""};
inline constexpr SettingKey kLastTransaction{"%1_LastTransaction", SettingType::Integer, "0"};
inline constexpr SettingKey kInstalled{"installed", SettingType::String, ""};
inline constexpr SettingKey kFormTop{"formtop", SettingType::Integer, ""};
inline constexpr SettingKey kFormLeft{"formleft", SettingType::Integer, ""};
inline constexpr SettingKey kFormWidth{"formwidth", SettingType::Integer, ""};
inline constexpr SettingKey kFormHeight{"formheight", SettingType::Integer, ""};
inline constexpr SettingKey kMaximized{"Maximized", SettingType::Boolean, "0"};
inline constexpr SettingKey kNetbook{"Netbook", SettingType::Integer, "-1"};
inline constexpr SettingKey kHideHelpPanel{"fmMain\\HideHelpPanel", SettingType::Integer, "0"};
inline constexpr SettingKey kChart1Width{"Chart1_Width", SettingType::Integer, ""};
inline constexpr SettingKey kCategoriesBottomHeight{"paCategoriesBottom_Height",
                                                    SettingType::Integer, ""};
// %1: grids::kTransactions, kRecurring or kCategoryTransactions; a colour as a decimal integer.
inline constexpr SettingKey kAlternateRowColor{"%1_AlternateRowColor", SettingType::String,
                                               "13434828"};
// %1: a name of grids::.
inline constexpr SettingKey kGridWidths{"%1_width", SettingType::StringList, ""};
inline constexpr SettingKey kGridSort{"%1_sort", SettingType::StringList, ""};
inline constexpr SettingKey kQifDateFormat{"Import/QIFDateFormat", SettingType::Integer, "0"};
// Where Help > "Submit Bug/Suggestion..." takes the user.
inline constexpr SettingKey kIssuePage{"IssuePage", SettingType::String,
                                       "https://quillory.app/issues"};
// The update server's base address; plain http only when kUpdateAllowHttp is 1 (for tests).
inline constexpr SettingKey kUpdateServer{"Update\\Server", SettingType::String,
                                          "https://quillory.app/update/"};
inline constexpr SettingKey kUpdateAllowHttp{"Update\\AllowHttp", SettingType::Boolean, "0"};
// The Ed25519 key releases are signed with: base64 of its DER SubjectPublicKeyInfo.
inline constexpr SettingKey kUpdatePublicKey{
    "Update\\PublicKey", SettingType::String,
    "MCowBQYDK2VwAyEA/OzqEgM15EBVfHgVEXpj1wQQGY+D1JIDo5AMRLjQ3bg="};
// The maker's web site that collects users' translations; "lib/translate.php" follows it.
inline constexpr SettingKey kTranslationSite{"Translation\\Site", SettingType::String,
                                             "https://quillory.app/"};
// Where users may mail what could not be sent otherwise.
inline constexpr SettingKey kSupportEmail{"SupportEmail", SettingType::String,
                                          "support@quillory.app"};
} // namespace keys

// The grids whose layout is stored: each name is the "%1" of its keys ("grTransactions_width").
namespace grids {
inline constexpr char kTransactions[] = "grTransactions";
inline constexpr char kCategories[] = "grCategories";
inline constexpr char kCategoryTransactions[] = "grTransCat";
inline constexpr char kRecurring[] = "grSchedule";
} // namespace grids

inline constexpr std::array kAllSettingKeys{
    keys::kLaunches,          keys::kLanguage,        keys::kDb,
    keys::kDbFilesCount,      keys::kBudgetFileName,  keys::kBudgetFileAlias,
    keys::kBackupLocation,    keys::kBackupSuffix,    keys::kBackupHistories,
    keys::kBackupHistoryList, keys::kLastTransaction, keys::kInstalled,
    keys::kFormTop,           keys::kFormLeft,        keys::kFormWidth,
    keys::kFormHeight,        keys::kMaximized,       keys::kNetbook,
    keys::kHideHelpPanel,     keys::kChart1Width,     keys::kCategoriesBottomHeight,
    keys::kAlternateRowColor, keys::kGridWidths,      keys::kGridSort,
    keys::kQifDateFormat,     keys::kIssuePage,       keys::kUpdateServer,
    keys::kUpdateAllowHttp,   keys::kUpdatePublicKey, keys::kTranslationSite,
    keys::kSupportEmail,
};

// The key's name with "%1" filled by part.
QString keyName(const SettingKey& key, const QString& part = {});
// The part of the name before "%1" ("BudgetFile\" of "BudgetFile\%1\FileName"); the whole
// name when it has none.
QString keyNamePrefix(const SettingKey& key);
// The default with "%1" filled by part, as in the name.
QString defaultText(const SettingKey& key, const QString& part = {});

// Reads and writes of the key store through the table: the table's default, the type's
// encoding. Keys without a fixed default take the caller's.
int readSettingInteger(const SettingsStore& storage, const SettingKey& key,
                       const QString& part = {});
bool readSettingBoolean(const SettingsStore& storage, const SettingKey& key,
                        const QString& part = {});
QString readSettingString(const SettingsStore& storage, const SettingKey& key,
                          const QString& part = {});
// Strings, UTF-8 strings and paths with the write their type asks for.
bool writeSettingString(SettingsStore& storage, const SettingKey& key, const QString& value,
                        const QString& part = {});
bool writeSettingInteger(SettingsStore& storage, const SettingKey& key, int value,
                         const QString& part = {});

} // namespace quillory
