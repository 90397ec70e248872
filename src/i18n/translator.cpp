/*
 * Reads language files, which are UTF-8 lines grouped under bracketed section headers as "id =
 * text", from a list of search folders or from embedded Qt resources. Registered ITranslatable
 * objects receive their section's lines when translated and again on every setLanguage. Message
 * texts are served through ITextSource::text from a per-section cache filled on first use and
 * updated by mergeTexts after each load. Startup choice and the language menu derive codes from
 * QLocale values and keep only codes that have a file or resource. One process-wide Translator is
 * created on the first getTranslator call and installed as the text source.
 */
#include "i18n/translator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>
#include <algorithm>
#include <memory>

// Q_INIT_RESOURCE must be used outside any namespace. The library is static, so nothing would
// otherwise pull the compiled resources into the program.
static void initLanguageResources() {
    Q_INIT_RESOURCE(languages);
}

namespace quillory::i18n {

namespace {

// Language files are some 20 kB; anything far bigger is not one and is not read into memory.
constexpr qint64 kMaxLanguageFileSize = 16 * 1024 * 1024;

void ensureResources() {
    // The function-local static runs the resource registration once, on the first call, however
    // many translators or static helpers ask for it.
    static const bool initialised = (initLanguageResources(), true);
    (void)initialised;
}

bool isBlankOrControl(QChar c) {
    // Space and every C0 control (code units up to U+0020) count as trimmable; other Unicode
    // spaces such as U+00A0 are kept.
    return c.unicode() <= 32;
}

QString trimControl(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && isBlankOrControl(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// An empty value is a value ("1 =" translates to nothing); a null string would mean "none".
QString nonNull(const QString& text) {
    // QString(0, QChar()) yields an empty string whose isNull() is false.
    return text.isNull() ? QString(0, QChar()) : text;
}

quint16 parseId(const QString& key) {
    if (key.isEmpty())
        return 0;
    // Only plain digits pass, so signs or embedded characters yield 0 before toUInt sees them.
    // Leading zeros are allowed: "007" gives 7, while "70000" gives 0.
    for (QChar c : key) {
        if (c < u'0' || c > u'9')
            return 0;
    }
    bool ok = false;
    // A digit run too long for uint makes ok false, so it also maps to 0.
    const uint id = key.toUInt(&ok, 10);
    // Ids are 1 to 65535; larger numbers must not wrap round onto another id.
    return ok && id >= 1 && id <= 65535 ? static_cast<quint16>(id) : 0;
}

// A later line with the same id overwrites an earlier one, and lines without a valid id are
// skipped. Entries whose id does not occur in lines keep their old value, which mergeTexts relies
// on.
void applyLines(const QStringList& lines, QHash<quint16, QString>& texts) {
    for (const QString& line : lines) {
        const TranslationLine parsed = parseTranslationLine(line);
        if (parsed.id != 0)
            texts.insert(parsed.id, parsed.text);
    }
}

// An empty folder stays empty so callers can reject it; "data" becomes "data/" so file names can
// be appended directly.
QString withSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

bool readSmallFile(const QString& fileName, QByteArray& bytes) {
    QFile file(fileName);
    // The size is checked after open succeeds. On failure bytes is left untouched, and a read
    // error after readAll also returns false.
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxLanguageFileSize)
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

int compareCaptions(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive);
}

// Qt's native language names carry the region for a few locales ("British English"); the name
// most locales of a language share is the plain one ("English").
QString mostCommon(const QStringList& names) {
    // A later name needs a strictly higher count to win, so ties go to the name that reached that
    // count first. {"British English", "English", "English"} gives "English" with 2, and empty
    // input gives a null string.
    QHash<QString, int> counts;
    QString best;
    int bestCount = 0;
    for (const QString& name : names) {
        const int count = ++counts[name];
        if (count > bestCount) {
            best = name;
            bestCount = count;
        }
    }
    return best;
}

struct NativeNames {
    QHash<int, QString> byLanguage;
    QHash<quint64, QString> byLanguageAndScript;
};

quint64 languageScriptKey(const QLocale& locale) {
    // Language goes in the high 32 bits and script in the low 32, so distinct pairs never collide.
    return (quint64(locale.language()) << 32) | quint64(locale.script());
}

const NativeNames& nativeNames() {
    // Built once, on the first call, from every locale Qt lists; locales without a native name are
    // skipped before grouping.
    static const NativeNames names = [] {
        QHash<int, QStringList> byLanguage;
        QHash<quint64, QStringList> byScript;
        const QList<QLocale> all = QLocale::matchingLocales(
            QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        for (const QLocale& locale : all) {
            const QString name = locale.nativeLanguageName();
            if (name.isEmpty())
                continue;
            byLanguage[int(locale.language())].append(name);
            byScript[languageScriptKey(locale)].append(name);
        }
        NativeNames result;
        for (auto it = byLanguage.cbegin(); it != byLanguage.cend(); ++it)
            result.byLanguage.insert(it.key(), mostCommon(it.value()));
        for (auto it = byScript.cbegin(); it != byScript.cend(); ++it)
            result.byLanguageAndScript.insert(it.key(), mostCommon(it.value()));
        return result;
    }();
    return names;
}

} // namespace

// ---- The file format ----

QStringList splitLanguageFileLines(const QByteArray& bytes) {
    QByteArrayView view(bytes);
    // Only one leading UTF-8 byte-order mark is removed here; the decoder flag below keeps any
    // further one as text.
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    // One mark is the file's; a second is text, kept so that the lines write back as they came.
    // A malformed byte becomes U+FFFD.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(view);
    QStringList lines;
    qsizetype start = 0;
    // CR LF counts as one break, and a lone CR or LF each end a line, so "a\r\n\nb" gives "a", "",
    // "b".
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    // Text after the last break becomes a final line, while a trailing break adds no empty line.
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

QByteArray formatLanguageFile(const QStringList& lines) {
    // Every line, the last included, ends in CR LF; splitLanguageFileLines turns these bytes back
    // into the same list.
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

std::optional<QString> sectionNameOfHeader(const QString& line) {
    // Any '[' makes the line a header, and text before it is ignored. A missing ']' takes the rest
    // of the line, so "x [Main] y" and "[Main" both give "Main", and "[]" gives an empty name that
    // is still a header.
    const qsizetype open = line.indexOf(u'[');
    if (open < 0)
        return std::nullopt;
    const qsizetype close = line.indexOf(u']', open + 1);
    return nonNull(close < 0 ? line.mid(open + 1) : line.mid(open + 1, close - open - 1));
}

LanguageFileContent parseLanguageFile(const QStringList& lines) {
    LanguageFileContent content;
    QString section = QString::fromLatin1(kDefaultSectionName);
    // A header resets open, so content after it starts a fresh entry even when the name repeats.
    // Consecutive headers with no content in between leave only the last one effective.
    bool open = false; // whether the current section already has its entry
    for (const QString& line : lines) {
        // Empty lines never reach a section, although splitLanguageFileLines keeps them.
        if (line.isEmpty())
            continue;
        if (std::optional<QString> name = sectionNameOfHeader(line)) {
            section = *name;
            open = false;
            continue;
        }
        if (!open) {
            content.push_back(LanguageSection{section, {}});
            open = true;
        }
        content.back().lines.append(line);
    }
    return content;
}

QStringList lookupSection(const LanguageFileContent& content, const QString& name) {
    // Names compare case-insensitively; only the first section of a name is used, and the default
    // section serves only when no named match exists.
    for (const LanguageSection& section : content) {
        if (QString::compare(section.name, name, Qt::CaseInsensitive) == 0)
            return section.lines;
    }
    const QString defaultName = QString::fromLatin1(kDefaultSectionName);
    for (const LanguageSection& section : content) {
        if (QString::compare(section.name, defaultName, Qt::CaseInsensitive) == 0)
            return section.lines;
    }
    return {};
}

TranslationLine parseTranslationLine(const QString& line) {
    // Only the first '=' splits, and both sides are trimmed, so " 1 = a=b " gives id 1 with text
    // "a=b". A line without '=' gives id 0 and a null text.
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return {};
    return TranslationLine{parseId(trimControl(line.left(equals))),
                           nonNull(trimControl(line.mid(equals + 1)))};
}

bool isValidLanguageCode(const QString& code) {
    // Besides the character set, the length is capped at 64.
    if (code.isEmpty() || code.size() > 64)
        return false;
    return std::all_of(code.cbegin(), code.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'-' || c == u'_';
    });
}

bool isRightToLeftLanguage(const QString& code) {
    // Only the part before the first '-' is looked up, so "ar-eg" is judged as "ar". A code Qt
    // does not know maps to AnyLanguage and gives false.
    const QLocale::Language language = QLocale::codeToLanguage(code.section(u'-', 0, 0).toLower());
    return language != QLocale::AnyLanguage && QLocale(language).textDirection() == Qt::RightToLeft;
}

// ---- The translator ----

Translator::Translator(const QString& appName)
    : m_language(QString::fromLatin1(kNoTranslationCode)), m_appName(appName),
      m_userLocale(QLocale::system()) {
    // Resources are registered up front so the static resource queries find the embedded files
    // even before any language is loaded.
    ensureResources();
}

Translator::~Translator() {
    // It uninstalls itself only while it is the active source, so destroying another Translator
    // leaves the process-wide one installed.
    if (textSource() == this)
        setTextSource(nullptr);
}

bool Translator::translate(ITranslatable* o) {
    if (!o)
        return true;
    // translateStrings reloads the file, so each object sees the file as it is now on disk.
    const QStringList lines = translateStrings(o->languageSection());
    for (const QString& line : lines) {
        const TranslationLine parsed = parseTranslationLine(line);
        // Lines without a valid id are still delivered with id 0; the object is expected to ignore
        // ids it does not know.
        o->translate(parsed.id, parsed.text);
    }
    o->postTranslate();
    // Registration happens after the texts are applied, and repeated calls never add a duplicate
    // entry.
    if (!isRegistered(o))
        m_translatedForms.push_back(o);
    return true;
}

void Translator::removeForm(ITranslatable* o) {
    std::erase(m_translatedForms, o);
}

bool Translator::isRegistered(const ITranslatable* o) const {
    return std::find(m_translatedForms.cbegin(), m_translatedForms.cend(), o) !=
           m_translatedForms.cend();
}

void Translator::setLanguage(const QString& value) {
    m_language = value;
    // The file is loaded even when no object is registered, so the cached message texts switch
    // language as well.
    loadLanguageFile(); // the message texts follow even when no object is registered
    // A translated object may close another one; only objects still registered are called.
    const std::vector<ITranslatable*> forms = m_translatedForms;
    for (ITranslatable* form : forms) {
        if (isRegistered(form))
            translate(form);
    }
}

Translator& Translator::addLanguagePath(const QString& folder) {
    const QString path = withSeparator(folder);
    // An existing folder is not moved, so re-adding a folder keeps its old position.
    if (!path.isEmpty() && !m_pathList.contains(path))
        m_pathList.prepend(path);
    return *this;
}

void Translator::appendLanguagePath(const QString& folder) {
    const QString path = withSeparator(folder);
    if (!path.isEmpty() && !m_pathList.contains(path))
        m_pathList.append(path);
}

QString Translator::pathToWrite() const {
    // The first folder is the most recently prepended one, which chooseStartupLanguage makes the
    // data folder.
    return m_pathList.isEmpty() ? QString() : m_pathList.first();
}

void Translator::loadLanguageFile() {
    // A code that is not valid, or has no file or resource, yields no lines and so empty content.
    // mergeTexts then changes nothing, and cached texts keep their old values.
    m_languageFileContent = parseLanguageFile(readLanguageLines(m_language));
    mergeTexts();
}

QStringList Translator::translateStrings(const QString& name) {
    loadLanguageFile(); // read afresh: a file saved a moment ago serves the next window
    return lookupSection(m_languageFileContent, name);
}

QStringList Translator::readLanguageLines(const QString& code) const {
    QStringList lines;
    languageFile(code, lines);
    return lines;
}

bool Translator::languageFile(const QString& language, QStringList& list) const {
    if (!isValidLanguageCode(language))
        return false;
    QByteArray bytes;
    const QString path = fileName(language);
    // A file on disk takes precedence over the embedded resource of the same code.
    bool read = QFileInfo(path).isFile() && readSmallFile(path, bytes);
    // A file that cannot be read leaves the embedded copy of the same language to serve.
    if (!read && isResourceLanguageFileAvailable(language))
        read = readSmallFile(resourcePath(language), bytes);
    // When nothing was read, list keeps whatever the caller passed in.
    if (read)
        list = splitLanguageFileLines(bytes);
    return read;
}

QString Translator::fileName(const QString& lang, const QString& path) const {
    const QString code = lang.isEmpty() ? m_language : lang;
    if (!isValidLanguageCode(code))
        return {};
    // Codes are lower case; a file system that tells letter case apart still finds the file.
    const QString name = code.toLower() + QLatin1StringView(kLanguageFileSuffix);
    // An explicit path is used as given, with no existence check.
    if (!path.isEmpty())
        return path + name;
    for (const QString& folder : m_pathList) {
        if (QFileInfo(folder + name).isFile())
            return folder + name;
    }
    // When no folder holds the file, the name in the last search folder is returned; with no
    // folders the result is empty.
    return m_pathList.isEmpty() ? QString() : m_pathList.last() + name;
}

TranslationLanguageFileType Translator::translationType(const QString& language) const {
    const QString code = language.isEmpty() ? m_language : language;
    if (!isValidLanguageCode(code))
        return TranslationLanguageFileType::tlftNotAvailable;
    // As in languageFile, a file on disk beats the embedded copy.
    if (QFileInfo(fileName(code)).isFile())
        return TranslationLanguageFileType::tlftFile;
    if (isResourceLanguageFileAvailable(code))
        return TranslationLanguageFileType::tlftResource;
    return TranslationLanguageFileType::tlftNotAvailable;
}

bool Translator::isTranslationAvailable(const QString& language) const {
    // An empty code would otherwise stand for the active language and could become active.
    return !language.isEmpty() &&
           translationType(language) != TranslationLanguageFileType::tlftNotAvailable;
}

QString Translator::resourceLanguageName(const QString& lang) {
    // "pt-br" becomes "PT_BR", so resourcePath gives ":/lng/LNG_PT_BR".
    return lang.toUpper().replace(u'-', u'_');
}

QString Translator::resourceLanguageFileName(const QString& lang) {
    return QLatin1StringView(kLanguageResourcePrefix) + resourceLanguageName(lang);
}

QString Translator::resourcePath(const QString& lang) {
    return QLatin1StringView(kLanguageResourceFolder) + resourceLanguageFileName(lang);
}

bool Translator::isResourceLanguageFileAvailable(const QString& lang) {
    ensureResources();
    return isValidLanguageCode(lang) && QFileInfo(resourcePath(lang)).isFile();
}

QString Translator::languageForLocale(const QLocale& locale, bool addCountry) {
    // The C locale and AnyLanguage have no code, which makes the caller skip them.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return {};
    const QString language = QLocale::languageToCode(locale.language()).toLower();
    if (!addCountry)
        return language;
    const QString country = QLocale::territoryToCode(locale.territory()).toLower();
    // A German locale in Germany gives "de-de"; when the territory has no code, the bare language
    // code is returned.
    return country.isEmpty() ? language : language + u'-' + country;
}

LocaleInfo Translator::myLocaleInfo(const QLocale& locale, bool captionCountry) {
    LocaleInfo info;
    info.language = languageForLocale(locale, false);
    info.country = QLocale::territoryToCode(locale.territory()).toLower();
    const NativeNames& names = nativeNames();
    if (captionCountry) {
        info.countryLanguage = languageForLocale(locale, true);
        QString language = names.byLanguageAndScript.value(languageScriptKey(locale));
        if (language.isEmpty())
            language = info.language;
        QString country = locale.nativeTerritoryName();
        if (country.isEmpty())
            country = info.country;
        // A multi-argument arg fills %1 to %3 in one pass, so a '%' inside a name is not expanded
        // again.
        info.caption = QStringLiteral("%1 - %2 ( %3 )").arg(info.language, language, country);
    } else {
        info.countryLanguage = info.language;
        QString language = names.byLanguage.value(int(locale.language()));
        if (language.isEmpty())
            language = info.language;
        info.caption = QStringLiteral("%1 - %2").arg(info.language, language);
    }
    return info;
}

QString Translator::defaultLanguage() const {
    return languageForLocale(m_userLocale, true);
}

QLocale Translator::installerLocale() const {
    // No installer records a language on this platform unless one was given.
    return m_installerLocale.value_or(m_userLocale);
}

QString Translator::defaultAvailableLanguage() const {
    // The installer locale is tried first, then the user's, each with the country before without
    // it, for example "pt-br" then "pt".
    for (const QLocale& locale : {installerLocale(), m_userLocale}) {
        for (bool addCountry : {true, false}) {
            const QString code = languageForLocale(locale, addCountry);
            if (isTranslationAvailable(code))
                return code;
        }
    }
    // With nothing available, every text stays English.
    return QString::fromLatin1(kNoTranslationCode);
}

void Translator::chooseStartupLanguage(const QString& dataFolder,
                                       const ReadLanguageCode& readStoredCode) {
    // The reader receives the current language as its default, so an absent setting keeps what
    // creation chose.
    const QString stored = readStoredCode ? readStoredCode(m_language) : m_language;
    if (!dataFolder.isEmpty()) {
        // The data folder is created and put first before the stored code is checked, so a file
        // there already counts.
        QDir().mkpath(dataFolder);
        addLanguagePath(dataFolder);
    }
    // A code that is unavailable, or already active, is left alone, and no reload takes place.
    if (!isTranslationAvailable(stored) || stored == m_language)
        return;
    try {
        setLanguage(stored);
    } catch (...) {
        // The stored setting stays as it is; this run uses the machine's best language.
        setLanguage(defaultAvailableLanguage());
    }
}

bool Translator::switchLanguage(const QString& code, const WriteLanguageCode& storeCode) {
    if (code.isEmpty() || code == m_language)
        return false;
    setLanguage(code);
    // The code stored is the one now active, after setLanguage has run.
    if (storeCode)
        storeCode(m_language);
    return true;
}

QList<QLocale> Translator::supportedLocales() const {
    if (m_supportedLocales)
        return *m_supportedLocales;
    QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // The C locale is removed because it names no real language.
    locales.removeIf([](const QLocale& locale) { return locale.language() == QLocale::C; });
    return locales;
}

std::vector<LanguageMenuItem> Translator::languageMenuItems() const {
    // Hundreds of locales share a few dozen codes: ask the disk once per code.
    QHash<QString, bool> availability;
    // The lambda caches each code's answer, since isTranslationAvailable touches the file system.
    const auto available = [&](const QString& code) {
        auto it = availability.find(code);
        if (it == availability.end())
            it = availability.insert(code, isTranslationAvailable(code));
        return it.value();
    };
    std::vector<LanguageMenuItem> items;
    QSet<QString> captions;
    for (const QLocale& locale : supportedLocales()) {
        if (languageForLocale(locale, false).isEmpty())
            continue;
        LocaleInfo info = myLocaleInfo(locale, true);
        // The country-specific code is tried first; failing that, the caption and code fall back
        // to the bare language.
        if (!available(info.countryLanguage)) {
            info = myLocaleInfo(locale, false);
            if (!available(info.countryLanguage))
                continue;
        }
        // Captions are compared case-folded, and the first locale giving a caption wins.
        const QString captionKey = info.caption.toCaseFolded();
        if (captions.contains(captionKey))
            continue;
        captions.insert(captionKey);
        items.push_back(LanguageMenuItem{
            info.caption, info.countryLanguage,
            QString::compare(info.countryLanguage, m_language, Qt::CaseInsensitive) == 0});
    }
    // The stable sort keeps first-seen order among captions that compare equal.
    std::stable_sort(items.begin(), items.end(),
                     [](const LanguageMenuItem& a, const LanguageMenuItem& b) {
                         return compareCaptions(a.caption, b.caption) < 0;
                     });
    return items;
}

QString Translator::text(const QString& section, int id) const {
    // Ids outside 1 to 65535 give null, so the caller falls back to English.
    if (id < 1 || id > 65535)
        return {};
    const QString key = section.toLower();
    auto it = m_texts.find(key);
    if (it == m_texts.end()) {
        // A section with no content in the file still gets an entry, possibly filled from the
        // default section, so later calls skip the file search.
        it = m_texts.insert(key, {});
        applyLines(lookupSection(m_languageFileContent, section), it.value());
    }
    // A missing id returns a default-constructed, null QString, which makes i18n::text use
    // English.
    return it->value(static_cast<quint16>(id));
}

void Translator::mergeTexts() {
    // Like the windows' own texts, a message text keeps its last value when the new language
    // lacks the id: nothing reverts to English.
    for (auto it = m_texts.begin(); it != m_texts.end(); ++it)
        applyLines(lookupSection(m_languageFileContent, it.key()), it.value());
    // Sections in the file that are not cached yet are seeded now, instead of on their first text
    // call.
    for (const LanguageSection& section : m_languageFileContent) {
        const QString key = section.name.toLower();
        if (!m_texts.contains(key))
            applyLines(lookupSection(m_languageFileContent, key), m_texts[key]);
    }
}

// ---- The process-wide translator ----

namespace {

QString& translatorAppName() {
    static QString name;
    return name;
}

std::unique_ptr<Translator>& translatorInstance() {
    static std::unique_ptr<Translator> instance;
    return instance;
}

} // namespace

void setTranslatorAppName(const QString& appName) {
    translatorAppName() = appName;
}

Translator& getTranslator() {
    std::unique_ptr<Translator>& instance = translatorInstance();
    if (!instance) {
        // The name is read only at creation; calling setTranslatorAppName afterwards does not
        // change an existing translator.
        instance = std::make_unique<Translator>(translatorAppName());
        if (QCoreApplication::instance())
            instance->appendLanguagePath(QCoreApplication::applicationDirPath());
        // The translator is installed before the first language loads; until then text() finds no
        // content and callers get English.
        setTextSource(instance.get());
        instance->setLanguage(instance->defaultAvailableLanguage());
    }
    return *instance;
}

Translator& addLanguagePath(const QString& folder) {
    return getTranslator().addLanguagePath(folder);
}

void freeTranslator() {
    try {
        // Resetting runs the destructor, which also uninstalls the text source.
        translatorInstance().reset();
    } catch (...) {
        // The program is ending; nothing is left to report to.
    }
}

} // namespace quillory::i18n
