#pragma once
// Every settings key the program uses, with its type and default, in one table. A name holding
// "%1" is a family of keys: the placeholder is filled with an alias or a grid name.

#include "app/settings_helper.h"

#include <QString>
#include <array>
#include <string_view>

namespace quillory {

enum class TSettingType {
    String,     // stored unchanged
    Utf8String, // any character, cut to 255 bytes of UTF-8 (TStorage::WriteUtf8String)
    Path,       // a full path: any character, stored whole
    Integer,
    Boolean,
    Float,
    Date,
    StringList,
};

enum class TSettingStore { Keys, Structured };

struct TSettingKey {
    std::string_view Name;
    TSettingType Type;
    // The default as stored text; empty where the reader supplies it (absent, computed at run
    // time, or the window's designed size).
    std::string_view Default;
    TSettingStore Store = TSettingStore::Keys;
};

namespace keys {
inline constexpr TSettingKey Launches{"launches", TSettingType::Integer, "0"};
inline constexpr TSettingKey Language{"language", TSettingType::String, ""};
inline constexpr TSettingKey DB{"DB", TSettingType::Path, ""};
inline constexpr TSettingKey DBFilesCount{"DBFiles\\Count", TSettingType::Integer, "0",
                                          TSettingStore::Structured};
inline constexpr TSettingKey BudgetFileName{"BudgetFile\\%1\\FileName", TSettingType::Path, "",
                                            TSettingStore::Structured};
// The default is "File" + the entry number.
inline constexpr TSettingKey BudgetFileAlias{"BudgetFile\\%1\\Alias", TSettingType::Utf8String, "",
                                             TSettingStore::Structured};
inline constexpr TSettingKey BackupLocation{"Backup\\Location", TSettingType::Path, ""};
inline constexpr TSettingKey BackupSuffix{"Backup\\Suffix", TSettingType::Utf8String, "_backup"};
inline constexpr TSettingKey BackupHistories{"Backup\\Histories", TSettingType::Integer, "3"};
inline constexpr TSettingKey BackupHistoryList{"Backup\\HistoryList\\%1", TSettingType::StringList,
                                               ""};
inline constexpr TSettingKey LastTransaction{"%1_LastTransaction", TSettingType::Integer, "0"};
inline constexpr TSettingKey Installed{"installed", TSettingType::String, ""};
inline constexpr TSettingKey FormTop{"formtop", TSettingType::Integer, ""};
inline constexpr TSettingKey FormLeft{"formleft", TSettingType::Integer, ""};
inline constexpr TSettingKey FormWidth{"formwidth", TSettingType::Integer, ""};
inline constexpr TSettingKey FormHeight{"formheight", TSettingType::Integer, ""};
inline constexpr TSettingKey Maximized{"Maximized", TSettingType::Boolean, "0"};
inline constexpr TSettingKey Netbook{"Netbook", TSettingType::Integer, "-1"};
inline constexpr TSettingKey HideHelpPanel{"fmMain\\HideHelpPanel", TSettingType::Integer, "0"};
inline constexpr TSettingKey Chart1Width{"Chart1_Width", TSettingType::Integer, ""};
inline constexpr TSettingKey CategoriesBottomHeight{"paCategoriesBottom_Height",
                                                    TSettingType::Integer, ""};
// %1: grTransactions, grSchedule or grTransCat; a colour as a decimal integer.
inline constexpr TSettingKey AlternateRowColor{"%1_AlternateRowColor", TSettingType::String,
                                               "13434828"};
// %1: grTransactions, grCategories, grTransCat or grSchedule.
inline constexpr TSettingKey GridWidths{"%1_width", TSettingType::StringList, ""};
inline constexpr TSettingKey GridSort{"%1_sort", TSettingType::StringList, ""};
inline constexpr TSettingKey QIFDateFormat{"Import/QIFDateFormat", TSettingType::Integer, "0"};
} // namespace keys

inline constexpr std::array AllSettingKeys{
    keys::Launches,          keys::Language,        keys::DB,
    keys::DBFilesCount,      keys::BudgetFileName,  keys::BudgetFileAlias,
    keys::BackupLocation,    keys::BackupSuffix,    keys::BackupHistories,
    keys::BackupHistoryList, keys::LastTransaction, keys::Installed,
    keys::FormTop,           keys::FormLeft,        keys::FormWidth,
    keys::FormHeight,        keys::Maximized,       keys::Netbook,
    keys::HideHelpPanel,     keys::Chart1Width,     keys::CategoriesBottomHeight,
    keys::AlternateRowColor, keys::GridWidths,      keys::GridSort,
    keys::QIFDateFormat,
};

// The key's name with "%1" filled by part.
QString KeyName(const TSettingKey& key, const QString& part = {});
QString DefaultText(const TSettingKey& key);

// Reads and writes of the key store through the table: the table's default, the type's
// encoding. Keys without a fixed default take the caller's.
int ReadSettingInteger(const TStorage& storage, const TSettingKey& key, const QString& part = {});
bool ReadSettingBoolean(const TStorage& storage, const TSettingKey& key, const QString& part = {});
QString ReadSettingString(const TStorage& storage, const TSettingKey& key,
                          const QString& part = {});
// Strings, UTF-8 strings and paths with the write their type asks for.
bool WriteSettingString(TStorage& storage, const TSettingKey& key, const QString& value,
                        const QString& part = {});

} // namespace quillory
