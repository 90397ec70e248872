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
    virtual QString Text(const QString& section, int id) const = 0;
};

// Installs the process-wide text source; nullptr restores plain English.
void SetTextSource(const ITextSource* source);
const ITextSource* TextSource();

// The text of id in section, or english when no translation applies.
QString Text(const QString& section, int id, const char* english);

} // namespace quillory::i18n

namespace quillory::i18n {

// Fills the placeholders "%s" and "%d" of a product text, in order.
QString FormatText(QString text, std::initializer_list<QString> args);

} // namespace quillory::i18n

namespace quillory {

// Texts of the two sections most code shows: the data module's and the main window's.
inline QString TdmText(int id, const char* english) {
    return i18n::Text(QStringLiteral("TDM"), id, english);
}
inline QString MainText(int id, const char* english) {
    return i18n::Text(QStringLiteral("TfmMain"), id, english);
}

} // namespace quillory
