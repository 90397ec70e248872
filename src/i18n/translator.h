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
// Language files on disk are "<code>.lng"; the embedded ones are the resources
// ":/lng/LNG_<CODE>". Users' files and the shipped resources hold these names.
inline constexpr char kLanguageFileSuffix[] = ".lng";
inline constexpr char kLanguageResourceFolder[] = ":/lng/";
inline constexpr char kLanguageResourcePrefix[] = "LNG_";

// Every window and the budget session: receives the texts of its section, by id.
class ITranslatable {
public:
    virtual ~ITranslatable() = default;
    // Assigns value to whatever iKey denotes; unknown ids are ignored.
    virtual void translate(quint16 key, const QString& value) = 0;
    // The name of its section in language files; users' files hold it, so it never follows a
    // class rename.
    virtual QString languageSection() const = 0;
    // Called once after all lines of one translation were applied.
    virtual void postTranslate() = 0;
};

struct LocaleInfo {
    quint32 localeID = 0;    // not filled: locales are QLocale values here
    QString language;        // ISO 639, lower case
    QString country;         // ISO 3166, lower case
    QString countryLanguage; // the language code: Language, or Language-Country
    QString caption;         // "de - Deutsch ( Deutschland )" or "en - English"
};

enum class TranslationLanguageFileType { tlftFile, tlftResource, tlftNotAvailable };

// One section of a language file as it occurs: its name and its content lines in file order.
struct LanguageSection {
    QString name;
    QStringList lines;
};
using LanguageFileContent = std::vector<LanguageSection>;

struct TranslationLine {
    quint16 id = 0; // 0: no id (no "=", or a key that is not a number from 1 to 65535)
    QString text;
};

// The lines of a language file: UTF-8 with an optional byte-order mark, lines ending at CR LF, CR
// or LF. Empty lines stay (the translation editor shows them); no line follows the last break.
QStringList splitLanguageFileLines(const QByteArray& bytes);
// The bytes the program writes for these lines: UTF-8 with byte-order mark, CR LF after each line.
QByteArray formatLanguageFile(const QStringList& lines);
// Sections in file order; a header without content lines makes no section, and a name that occurs
// twice makes two entries of which lookups find the first.
LanguageFileContent parseLanguageFile(const QStringList& lines);
// The section name of a header line (one that contains "["); none for a content line.
std::optional<QString> sectionNameOfHeader(const QString& line);
// The lines that serve an object of this section: the first section of that name (letter case
// ignored), else the "---default---" section, else none.
QStringList lookupSection(const LanguageFileContent& content, const QString& name);
TranslationLine parseTranslationLine(const QString& line);
// Language codes are letters, digits, "-" and "_": nothing else may reach a file name.
bool isValidLanguageCode(const QString& code);
// Whether the language of code is written right to left (Arabic, Hebrew, ...); false for
// "default".
bool isRightToLeftLanguage(const QString& code);

// An entry of the language menu.
struct LanguageMenuItem {
    QString caption;
    QString code;
    bool checked = false;
};

// The settings store's key "language", reached without depending on it.
using ReadLanguageCode = std::function<QString(const QString& defaultCode)>;
using WriteLanguageCode = std::function<void(const QString& code)>;

class Translator final : public ITextSource {
public:
    explicit Translator(const QString& appName = {});
    ~Translator() override;
    Translator(const Translator&) = delete;
    Translator& operator=(const Translator&) = delete;

    // Applies the active language to O and registers it for later changes; a null O is ignored.
    bool translate(ITranslatable* o);
    void removeForm(ITranslatable* o);
    bool isRegistered(const ITranslatable* o) const;

    QString appName() const { return m_appName; }
    QString language() const { return m_language; }
    QString languageCode() const { return m_language; }
    // Makes value the active language and translates every registered object again, in order.
    void setLanguage(const QString& value);

    const QStringList& pathList() const { return m_pathList; }
    // Puts folder first in the search path unless it is already there.
    Translator& addLanguagePath(const QString& folder);
    void appendLanguagePath(const QString& folder);
    QString pathToWrite() const;

    void loadLanguageFile();
    QStringList translateStrings(const QString& name);
    // Replaces list by the raw lines of language's file or resource; false (list unchanged) when
    // there is neither or the file cannot be read.
    bool languageFile(const QString& language, QStringList& list) const;
    // The .lng path of aLang (empty: the active language); empty for a code that is not valid.
    QString fileName(const QString& lang, const QString& path = {}) const;
    TranslationLanguageFileType translationType(const QString& language) const;
    bool isTranslationAvailable(const QString& language) const;

    static QString resourceLanguageName(const QString& lang);
    static QString resourceLanguageFileName(const QString& lang);
    // The Qt resource path of an embedded language: ":/lng/LNG_<CODE>".
    static QString resourcePath(const QString& lang);
    static bool isResourceLanguageFileAvailable(const QString& lang);

    static QString languageForLocale(const QLocale& locale, bool addCountry);
    static LocaleInfo myLocaleInfo(const QLocale& locale, bool captionCountry);
    QString defaultLanguage() const;
    QLocale installerLocale() const;
    QString defaultAvailableLanguage() const;

    // Start-up: the stored code when it is available, else what creation chose; dataFolder is
    // created and searched first from now on.
    void chooseStartupLanguage(const QString& dataFolder, const ReadLanguageCode& readStoredCode);
    // The language menu's choice: false when code is empty or already active; otherwise the
    // language changes, is stored, and the caller reloads what holds translated names.
    bool switchLanguage(const QString& code, const WriteLanguageCode& storeCode);
    // Every system language with a translation, once per caption, sorted, the active one checked.
    std::vector<LanguageMenuItem> languageMenuItems() const;

    // Platform seams: the user's own locale, an installer's choice, the system's locale list.
    void setUserLocale(const QLocale& locale) { m_userLocale = locale; }
    void setInstallerLocale(const std::optional<QLocale>& locale) { m_installerLocale = locale; }
    void setSupportedLocales(const QList<QLocale>& locales) { m_supportedLocales = locales; }
    QList<QLocale> supportedLocales() const;

    // ITextSource: the active language's text of id in section (null when it has none). Texts
    // keep the last value any language gave them, as the windows' texts do.
    QString text(const QString& section, int id) const override;

private:
    QStringList readLanguageLines(const QString& code) const;
    void mergeTexts();

    QString m_language;
    QString m_appName;
    QLocale m_userLocale;
    std::optional<QLocale> m_installerLocale;
    std::optional<QList<QLocale>> m_supportedLocales;
    std::vector<ITranslatable*> m_translatedForms;
    LanguageFileContent m_languageFileContent;
    QStringList m_pathList;
    // Message texts by lower-case section name; filled lazily, so mutable.
    mutable QHash<QString, QHash<quint16, QString>> m_texts;
};

// Held as a member by each translatable object: its destruction unregisters the object, so a
// later change of language never reaches it. The translator must outlive it.
class TranslatorRegistration {
public:
    TranslatorRegistration(Translator& translator, ITranslatable& object)
        : m_translator(translator), m_object(object) {}
    ~TranslatorRegistration() { m_translator.removeForm(&m_object); }
    TranslatorRegistration(const TranslatorRegistration&) = delete;
    TranslatorRegistration& operator=(const TranslatorRegistration&) = delete;

    // The creation handler's call: applies the active language and registers the object.
    void translate() { m_translator.translate(&m_object); }

private:
    Translator& m_translator;
    ITranslatable& m_object;
};

// The process-wide translator.
void setTranslatorAppName(const QString& appName);
// Creates it on first use: the executable's folder is searched, the machine's best available
// language is active, and it supplies i18n::Text.
Translator& getTranslator();
Translator& addLanguagePath(const QString& folder);
// Destroys it at program end; nothing escapes.
void freeTranslator();

} // namespace quillory::i18n
