#pragma once
// Texts by section and id: the active language supplies them, English stands in until it does.

#include <QString>
#include <initializer_list>

namespace quillory::i18n {

// What the translator offers to the core; the core never depends on the translator itself.
class ITextSource {
public:
    virtual ~ITextSource() = default;
    // The translated text, or a null QString when the language has none for this id.
    virtual QString text(const QString& section, int id) const = 0;
};

// Installs the process-wide text source; nullptr restores plain English.
void setTextSource(const ITextSource* source);
const ITextSource* textSource();

// The text of id in section, or english when no translation applies.
QString text(const QString& section, int id, const char* english);

} // namespace quillory::i18n

namespace quillory::i18n {

// Fills the placeholders "%s" and "%d" of a product text, in order.
QString formatText(QString text, std::initializer_list<QString> args);

} // namespace quillory::i18n

namespace quillory {

namespace i18n {
// The language file sections of the texts most code shows. Users' files hold these names, so they
// never follow a rename: the core's own texts (the budget session's section, in other letter
// case) and the main window's.
inline constexpr char kCoreSection[] = "TDM";
inline constexpr char kMainWindowSection[] = "TfmMain";
} // namespace i18n

inline QString tdmText(int id, const char* english) {
    static const QString section = QString::fromLatin1(i18n::kCoreSection);
    return i18n::text(section, id, english);
}
inline QString mainText(int id, const char* english) {
    static const QString section = QString::fromLatin1(i18n::kMainWindowSection);
    return i18n::text(section, id, english);
}

// "Expense" for 1, "Income" for 2, empty otherwise.
QString getCTypeIdName(int ctypeid);
// The report codes: "Income" for 10, "Expense" for 20, empty otherwise.
QString getCTypeIdNameInReport(int ctypeid);

} // namespace quillory
