#pragma once
// The translator: the active interface language, its language file (a .lng file on disk or the
// embedded LNG_<CODE> resource) and the objects that follow every change of language.

#include "i18n/texts.h"

#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace quillory::i18n {

// The language code under which no translation applies: every text stays English.
inline constexpr char kNoTranslationCode[] = "default";
// Lines before the first section header belong to this section.
inline constexpr char kDefaultSectionName[] = "---default---";

// Every window and the data module: receives the texts of its section, by id.
class ITranslatable {
public:
    virtual ~ITranslatable() = default;
    // Assigns value to whatever iKey denotes; unknown ids are ignored.
    virtual void Translate(quint16 iKey, const QString& value) = 0;
    // The object's class name, which is the name of its section ("TfmCategory", "Tdm").
    virtual QString GetTranslateSectionName() const = 0;
    // Called once after all lines of one translation were applied.
    virtual void PostTranslate() = 0;
};

struct TMyLocaleInfo {
    quint32 LocaleID = 0;    // not filled: locales are QLocale values here
    QString Language;        // ISO 639, lower case
    QString Country;         // ISO 3166, lower case
    QString CountryLanguage; // the language code: Language, or Language-Country
    QString Caption;         // "de - Deutsch ( Deutschland )" or "en - English"
};

enum class TTranlationLanguageFileType { tlftFile, tlftResource, tlftNotAvailable };

// One section of a language file as it occurs: its name and its content lines in file order.
struct TLanguageSection {
    QString Name;
    QStringList Lines;
};
using TLanguageFileContent = std::vector<TLanguageSection>;

struct TTranslationLine {
    quint16 Id = 0; // 0: no id (no "=", or a key that is not a number from 1 to 65535)
    QString Text;
};

// The lines of a language file: UTF-8 with an optional byte-order mark, lines ending at CR LF, CR
// or LF. Empty lines stay (the translation editor shows them); no line follows the last break.
QStringList SplitLanguageFileLines(const QByteArray& bytes);
// The bytes the program writes for these lines: UTF-8 with byte-order mark, CR LF after each line.
QByteArray FormatLanguageFile(const QStringList& lines);
// Sections in file order; a header without content lines makes no section, and a name that occurs
// twice makes two entries of which lookups find the first.
TLanguageFileContent ParseLanguageFile(const QStringList& lines);
// The section name of a header line (one that contains "["); none for a content line.
std::optional<QString> SectionNameOfHeader(const QString& line);
// The lines that serve an object of this section: the first section of that name (letter case
// ignored), else the "---default---" section, else none.
QStringList LookupSection(const TLanguageFileContent& content, const QString& name);
TTranslationLine ParseTranslationLine(const QString& line);
// Language codes are letters, digits, "-" and "_": nothing else may reach a file name.
bool IsValidLanguageCode(const QString& code);

// An entry of the language menu.
struct TLanguageMenuItem {
    QString Caption;
    QString Code;
    bool Checked = false;
};

// The settings store's key "language", reached without depending on it.
using TReadLanguageCode = std::function<QString(const QString& defaultCode)>;
using TWriteLanguageCode = std::function<void(const QString& code)>;

class TOndrelTranslator final : public ITextSource {
public:
    explicit TOndrelTranslator(const QString& appName = {});
    ~TOndrelTranslator() override;
    TOndrelTranslator(const TOndrelTranslator&) = delete;
    TOndrelTranslator& operator=(const TOndrelTranslator&) = delete;

    // Applies the active language to O and registers it for later changes; a null O is ignored.
    bool Translate(ITranslatable* O);
    void RemoveForm(ITranslatable* O);
    bool IsRegistered(const ITranslatable* O) const;

    QString AppName() const { return FAppName; }
    QString Language() const { return FLanguage; }
    QString GetLanguage() const { return FLanguage; }
    // Makes value the active language and translates every registered object again, in order.
    void SetLanguage(const QString& value);

    const QStringList& PathList() const { return FPathList; }
    // Puts folder first in the search path unless it is already there.
    TOndrelTranslator& AddLanguagePath(const QString& folder);
    void AppendLanguagePath(const QString& folder);
    QString GetPathToWrite() const;

    void LoadLanguageFile();
    QStringList GetTranslateStrings(const QString& name);
    // Replaces list by the raw lines of aLanguage's file or resource; false (list unchanged) when
    // there is neither or the file cannot be read.
    bool GetLanguageFile(const QString& aLanguage, QStringList& list) const;
    // The .lng path of aLang (empty: the active language); empty for a code that is not valid.
    QString GetFileName(const QString& aLang, const QString& aPath = {}) const;
    TTranlationLanguageFileType GetTranslationType(const QString& aLanguage) const;
    bool IsTranslationAvailable(const QString& aLanguage) const;

    static QString GetResourceLanguageName(const QString& aLang);
    static QString GetResourceLanguageFileName(const QString& aLang);
    // The Qt resource path of an embedded language: ":/lng/LNG_<CODE>".
    static QString GetResourcePath(const QString& aLang);
    static bool IsResourceLanguageFileAvailable(const QString& aLang);

    static QString GetLanguageForLocale(const QLocale& locale, bool addCountry);
    static TMyLocaleInfo GetMyLocaleInfo(const QLocale& locale, bool captionCountry);
    QString GetDefaultLanguage() const;
    QLocale GetInstallerLocale() const;
    QString GetDefaultAvailableLanguage() const;

    // Start-up: the stored code when it is available, else what creation chose; dataFolder is
    // created and searched first from now on.
    void ChooseStartupLanguage(const QString& dataFolder, const TReadLanguageCode& readStoredCode);
    // The language menu's choice: false when code is empty or already active; otherwise the
    // language changes, is stored, and the caller reloads what holds translated names.
    bool SwitchLanguage(const QString& code, const TWriteLanguageCode& storeCode);
    // Every system language with a translation, once per caption, sorted, the active one checked.
    std::vector<TLanguageMenuItem> GetLanguageMenuItems() const;

    // Platform seams: the user's own locale, an installer's choice, the system's locale list.
    void SetUserLocale(const QLocale& locale) { FUserLocale = locale; }
    void SetInstallerLocale(const std::optional<QLocale>& locale) { FInstallerLocale = locale; }
    void SetSupportedLocales(const QList<QLocale>& locales) { FSupportedLocales = locales; }
    QList<QLocale> SupportedLocales() const;

    // ITextSource: the active language's text of id in section (null when it has none). Texts
    // keep the last value any language gave them, as the windows' texts do.
    QString Text(const QString& section, int id) const override;

private:
    QStringList ReadLanguageLines(const QString& code) const;
    void MergeTexts();

    QString FLanguage;
    QString FAppName;
    QLocale FUserLocale;
    std::optional<QLocale> FInstallerLocale;
    std::optional<QList<QLocale>> FSupportedLocales;
    std::vector<ITranslatable*> FTranslatedForms;
    TLanguageFileContent FLanguageFileContent;
    QStringList FPathList;
    // Message texts by lower-case section name; filled lazily, so mutable.
    mutable QHash<QString, QHash<quint16, QString>> FTexts;
};

// Held as a member by each translatable object: its destruction unregisters the object, so a
// later change of language never reaches it. The translator must outlive it.
class TTranslatorRegistration {
public:
    TTranslatorRegistration(TOndrelTranslator& translator, ITranslatable& object)
        : FTranslator(translator), FObject(object) {}
    ~TTranslatorRegistration() { FTranslator.RemoveForm(&FObject); }
    TTranslatorRegistration(const TTranslatorRegistration&) = delete;
    TTranslatorRegistration& operator=(const TTranslatorRegistration&) = delete;

    // The creation handler's call: applies the active language and registers the object.
    void Translate() { FTranslator.Translate(&FObject); }

private:
    TOndrelTranslator& FTranslator;
    ITranslatable& FObject;
};

// The process-wide translator.
void SetTranslatorAppName(const QString& appName);
// Creates it on first use: the executable's folder is searched, the machine's best available
// language is active, and it supplies i18n::Text.
TOndrelTranslator& GetTranslator();
TOndrelTranslator& AddLanguagePath(const QString& folder);
// Destroys it at program end; nothing escapes.
void FreeTranslator();

} // namespace quillory::i18n
