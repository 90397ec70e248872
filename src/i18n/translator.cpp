#include "i18n/translator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <memory>

// Q_INIT_RESOURCE must be used outside any namespace. The library is static, so nothing would
// otherwise pull the compiled resources into the program.
static void InitLanguageResources() {
    Q_INIT_RESOURCE(languages);
}

namespace quillory::i18n {

namespace {

// Language files are some 20 kB; anything far bigger is not one and is not read into memory.
constexpr qint64 kMaxLanguageFileSize = 16 * 1024 * 1024;

void EnsureResources() {
    static const bool initialised = (InitLanguageResources(), true);
    (void)initialised;
}

bool IsBlankOrControl(QChar c) {
    return c.unicode() <= 32;
}

QString TrimControl(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlankOrControl(text[begin]))
        ++begin;
    while (end > begin && IsBlankOrControl(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// An empty value is a value ("1 =" translates to nothing); a null string would mean "none".
QString NonNull(const QString& text) {
    return text.isNull() ? QString(0, QChar()) : text;
}

quint16 ParseId(const QString& key) {
    if (key.isEmpty())
        return 0;
    for (QChar c : key) {
        if (c < u'0' || c > u'9')
            return 0;
    }
    bool ok = false;
    const uint id = key.toUInt(&ok, 10);
    // Ids are 1 to 65535; larger numbers must not wrap round onto another id.
    return ok && id >= 1 && id <= 65535 ? static_cast<quint16>(id) : 0;
}

void ApplyLines(const QStringList& lines, QHash<quint16, QString>& texts) {
    for (const QString& line : lines) {
        const TTranslationLine parsed = ParseTranslationLine(line);
        if (parsed.Id != 0)
            texts.insert(parsed.Id, parsed.Text);
    }
}

QString WithSeparator(const QString& folder) {
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

bool ReadSmallFile(const QString& fileName, QByteArray& bytes) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxLanguageFileSize)
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

int CompareCaptions(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive);
}

// Qt's native language names carry the region for a few locales ("British English"); the name
// most locales of a language share is the plain one ("English").
QString MostCommon(const QStringList& names) {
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

struct TNativeNames {
    QHash<int, QString> ByLanguage;
    QHash<quint64, QString> ByLanguageAndScript;
};

quint64 LanguageScriptKey(const QLocale& locale) {
    return (quint64(locale.language()) << 32) | quint64(locale.script());
}

const TNativeNames& NativeNames() {
    static const TNativeNames names = [] {
        QHash<int, QStringList> byLanguage;
        QHash<quint64, QStringList> byScript;
        const QList<QLocale> all = QLocale::matchingLocales(
            QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
        for (const QLocale& locale : all) {
            const QString name = locale.nativeLanguageName();
            if (name.isEmpty())
                continue;
            byLanguage[int(locale.language())].append(name);
            byScript[LanguageScriptKey(locale)].append(name);
        }
        TNativeNames result;
        for (auto it = byLanguage.cbegin(); it != byLanguage.cend(); ++it)
            result.ByLanguage.insert(it.key(), MostCommon(it.value()));
        for (auto it = byScript.cbegin(); it != byScript.cend(); ++it)
            result.ByLanguageAndScript.insert(it.key(), MostCommon(it.value()));
        return result;
    }();
    return names;
}

} // namespace

// ---- The file format ----

QStringList SplitLanguageFileLines(const QByteArray& bytes) {
    QByteArrayView view(bytes);
    if (view.startsWith("\xEF\xBB\xBF"))
        view = view.sliced(3);
    const QString text = QString::fromUtf8(view); // a malformed byte becomes U+FFFD
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < text.size())
        lines.append(text.mid(start));
    return lines;
}

QByteArray FormatLanguageFile(const QStringList& lines) {
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += "\r\n";
    }
    return bytes;
}

std::optional<QString> SectionNameOfHeader(const QString& line) {
    const qsizetype open = line.indexOf(u'[');
    if (open < 0)
        return std::nullopt;
    const qsizetype close = line.indexOf(u']', open + 1);
    return NonNull(close < 0 ? line.mid(open + 1) : line.mid(open + 1, close - open - 1));
}

TLanguageFileContent ParseLanguageFile(const QStringList& lines) {
    TLanguageFileContent content;
    QString section = QString::fromLatin1(kDefaultSectionName);
    bool open = false; // whether the current section already has its entry
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        if (std::optional<QString> name = SectionNameOfHeader(line)) {
            section = *name;
            open = false;
            continue;
        }
        if (!open) {
            content.push_back(TLanguageSection{section, {}});
            open = true;
        }
        content.back().Lines.append(line);
    }
    return content;
}

QStringList LookupSection(const TLanguageFileContent& content, const QString& name) {
    for (const TLanguageSection& section : content) {
        if (QString::compare(section.Name, name, Qt::CaseInsensitive) == 0)
            return section.Lines;
    }
    const QString defaultName = QString::fromLatin1(kDefaultSectionName);
    for (const TLanguageSection& section : content) {
        if (QString::compare(section.Name, defaultName, Qt::CaseInsensitive) == 0)
            return section.Lines;
    }
    return {};
}

TTranslationLine ParseTranslationLine(const QString& line) {
    const qsizetype equals = line.indexOf(u'=');
    if (equals < 0)
        return {};
    return TTranslationLine{ParseId(TrimControl(line.left(equals))),
                            NonNull(TrimControl(line.mid(equals + 1)))};
}

bool IsValidLanguageCode(const QString& code) {
    if (code.isEmpty() || code.size() > 64)
        return false;
    return std::all_of(code.cbegin(), code.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
               c == u'-' || c == u'_';
    });
}

// ---- The translator ----

TOndrelTranslator::TOndrelTranslator(const QString& appName)
    : FLanguage(QString::fromLatin1(kNoTranslationCode)), FAppName(appName),
      FUserLocale(QLocale::system()) {
    EnsureResources();
}

TOndrelTranslator::~TOndrelTranslator() {
    if (TextSource() == this)
        SetTextSource(nullptr);
}

bool TOndrelTranslator::Translate(ITranslatable* O) {
    if (!O)
        return true;
    const QStringList lines = GetTranslateStrings(O->GetTranslateSectionName());
    for (const QString& line : lines) {
        const TTranslationLine parsed = ParseTranslationLine(line);
        O->Translate(parsed.Id, parsed.Text);
    }
    O->PostTranslate();
    if (!IsRegistered(O))
        FTranslatedForms.push_back(O);
    return true;
}

void TOndrelTranslator::RemoveForm(ITranslatable* O) {
    std::erase(FTranslatedForms, O);
}

bool TOndrelTranslator::IsRegistered(const ITranslatable* O) const {
    return std::find(FTranslatedForms.cbegin(), FTranslatedForms.cend(), O) !=
           FTranslatedForms.cend();
}

void TOndrelTranslator::SetLanguage(const QString& value) {
    FLanguage = value;
    LoadLanguageFile(); // the message texts follow even when no object is registered
    // A translated object may close another one; only objects still registered are called.
    const std::vector<ITranslatable*> forms = FTranslatedForms;
    for (ITranslatable* form : forms) {
        if (IsRegistered(form))
            Translate(form);
    }
}

TOndrelTranslator& TOndrelTranslator::AddLanguagePath(const QString& folder) {
    const QString path = WithSeparator(folder);
    if (!path.isEmpty() && !FPathList.contains(path))
        FPathList.prepend(path);
    return *this;
}

void TOndrelTranslator::AppendLanguagePath(const QString& folder) {
    const QString path = WithSeparator(folder);
    if (!path.isEmpty() && !FPathList.contains(path))
        FPathList.append(path);
}

QString TOndrelTranslator::GetPathToWrite() const {
    return FPathList.isEmpty() ? QString() : FPathList.first();
}

void TOndrelTranslator::LoadLanguageFile() {
    FLanguageFileContent = ParseLanguageFile(ReadLanguageLines(FLanguage));
    MergeTexts();
}

QStringList TOndrelTranslator::GetTranslateStrings(const QString& name) {
    LoadLanguageFile(); // read afresh: a file saved a moment ago serves the next window
    return LookupSection(FLanguageFileContent, name);
}

QStringList TOndrelTranslator::ReadLanguageLines(const QString& code) const {
    QStringList lines;
    GetLanguageFile(code, lines);
    return lines;
}

bool TOndrelTranslator::GetLanguageFile(const QString& aLanguage, QStringList& list) const {
    if (!IsValidLanguageCode(aLanguage))
        return false;
    QByteArray bytes;
    const QString fileName = GetFileName(aLanguage);
    bool read = QFileInfo(fileName).isFile() && ReadSmallFile(fileName, bytes);
    // A file that cannot be read leaves the embedded copy of the same language to serve.
    if (!read && IsResourceLanguageFileAvailable(aLanguage))
        read = ReadSmallFile(GetResourcePath(aLanguage), bytes);
    if (read)
        list = SplitLanguageFileLines(bytes);
    return read;
}

QString TOndrelTranslator::GetFileName(const QString& aLang, const QString& aPath) const {
    const QString code = aLang.isEmpty() ? FLanguage : aLang;
    if (!IsValidLanguageCode(code))
        return {};
    // Codes are lower case; a file system that tells letter case apart still finds the file.
    const QString name = code.toLower() + QStringLiteral(".lng");
    if (!aPath.isEmpty())
        return aPath + name;
    for (const QString& folder : FPathList) {
        if (QFileInfo(folder + name).isFile())
            return folder + name;
    }
    return FPathList.isEmpty() ? QString() : FPathList.last() + name;
}

TTranlationLanguageFileType TOndrelTranslator::GetTranslationType(const QString& aLanguage) const {
    const QString code = aLanguage.isEmpty() ? FLanguage : aLanguage;
    if (!IsValidLanguageCode(code))
        return TTranlationLanguageFileType::tlftNotAvailable;
    if (QFileInfo(GetFileName(code)).isFile())
        return TTranlationLanguageFileType::tlftFile;
    if (IsResourceLanguageFileAvailable(code))
        return TTranlationLanguageFileType::tlftResource;
    return TTranlationLanguageFileType::tlftNotAvailable;
}

bool TOndrelTranslator::IsTranslationAvailable(const QString& aLanguage) const {
    // An empty code would otherwise stand for the active language and could become active.
    return !aLanguage.isEmpty() &&
           GetTranslationType(aLanguage) != TTranlationLanguageFileType::tlftNotAvailable;
}

QString TOndrelTranslator::GetResourceLanguageName(const QString& aLang) {
    return aLang.toUpper().replace(u'-', u'_');
}

QString TOndrelTranslator::GetResourceLanguageFileName(const QString& aLang) {
    return QStringLiteral("LNG_") + GetResourceLanguageName(aLang);
}

QString TOndrelTranslator::GetResourcePath(const QString& aLang) {
    return QStringLiteral(":/lng/") + GetResourceLanguageFileName(aLang);
}

bool TOndrelTranslator::IsResourceLanguageFileAvailable(const QString& aLang) {
    EnsureResources();
    return IsValidLanguageCode(aLang) && QFileInfo(GetResourcePath(aLang)).isFile();
}

QString TOndrelTranslator::GetLanguageForLocale(const QLocale& locale, bool addCountry) {
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return {};
    const QString language = QLocale::languageToCode(locale.language()).toLower();
    if (!addCountry)
        return language;
    const QString country = QLocale::territoryToCode(locale.territory()).toLower();
    return country.isEmpty() ? language : language + u'-' + country;
}

TMyLocaleInfo TOndrelTranslator::GetMyLocaleInfo(const QLocale& locale, bool captionCountry) {
    TMyLocaleInfo info;
    info.Language = GetLanguageForLocale(locale, false);
    info.Country = QLocale::territoryToCode(locale.territory()).toLower();
    const TNativeNames& names = NativeNames();
    if (captionCountry) {
        info.CountryLanguage = GetLanguageForLocale(locale, true);
        QString language = names.ByLanguageAndScript.value(LanguageScriptKey(locale));
        if (language.isEmpty())
            language = info.Language;
        QString country = locale.nativeTerritoryName();
        if (country.isEmpty())
            country = info.Country;
        info.Caption = QStringLiteral("%1 - %2 ( %3 )").arg(info.Language, language, country);
    } else {
        info.CountryLanguage = info.Language;
        QString language = names.ByLanguage.value(int(locale.language()));
        if (language.isEmpty())
            language = info.Language;
        info.Caption = QStringLiteral("%1 - %2").arg(info.Language, language);
    }
    return info;
}

QString TOndrelTranslator::GetDefaultLanguage() const {
    return GetLanguageForLocale(FUserLocale, true);
}

QLocale TOndrelTranslator::GetInstallerLocale() const {
    // No installer records a language on this platform unless one was given.
    return FInstallerLocale.value_or(FUserLocale);
}

QString TOndrelTranslator::GetDefaultAvailableLanguage() const {
    for (const QLocale& locale : {GetInstallerLocale(), FUserLocale}) {
        for (bool addCountry : {true, false}) {
            const QString code = GetLanguageForLocale(locale, addCountry);
            if (IsTranslationAvailable(code))
                return code;
        }
    }
    return QString::fromLatin1(kNoTranslationCode);
}

void TOndrelTranslator::ChooseStartupLanguage(const QString& dataFolder,
                                              const TReadLanguageCode& readStoredCode) {
    const QString stored = readStoredCode ? readStoredCode(FLanguage) : FLanguage;
    if (!dataFolder.isEmpty()) {
        QDir().mkpath(dataFolder);
        AddLanguagePath(dataFolder);
    }
    if (!IsTranslationAvailable(stored) || stored == FLanguage)
        return;
    try {
        SetLanguage(stored);
    } catch (...) {
        // The stored setting stays as it is; this run uses the machine's best language.
        SetLanguage(GetDefaultAvailableLanguage());
    }
}

bool TOndrelTranslator::SwitchLanguage(const QString& code, const TWriteLanguageCode& storeCode) {
    if (code.isEmpty() || code == FLanguage)
        return false;
    SetLanguage(code);
    if (storeCode)
        storeCode(FLanguage);
    return true;
}

QList<QLocale> TOndrelTranslator::SupportedLocales() const {
    if (FSupportedLocales)
        return *FSupportedLocales;
    QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    locales.removeIf([](const QLocale& locale) { return locale.language() == QLocale::C; });
    return locales;
}

std::vector<TLanguageMenuItem> TOndrelTranslator::GetLanguageMenuItems() const {
    // Hundreds of locales share a few dozen codes: ask the disk once per code.
    QHash<QString, bool> availability;
    const auto available = [&](const QString& code) {
        auto it = availability.find(code);
        if (it == availability.end())
            it = availability.insert(code, IsTranslationAvailable(code));
        return it.value();
    };
    std::vector<TLanguageMenuItem> items;
    QSet<QString> captions;
    for (const QLocale& locale : SupportedLocales()) {
        if (GetLanguageForLocale(locale, false).isEmpty())
            continue;
        TMyLocaleInfo info = GetMyLocaleInfo(locale, true);
        if (!available(info.CountryLanguage)) {
            info = GetMyLocaleInfo(locale, false);
            if (!available(info.CountryLanguage))
                continue;
        }
        const QString captionKey = info.Caption.toCaseFolded();
        if (captions.contains(captionKey))
            continue;
        captions.insert(captionKey);
        items.push_back(TLanguageMenuItem{
            info.Caption, info.CountryLanguage,
            QString::compare(info.CountryLanguage, FLanguage, Qt::CaseInsensitive) == 0});
    }
    std::stable_sort(items.begin(), items.end(),
                     [](const TLanguageMenuItem& a, const TLanguageMenuItem& b) {
                         return CompareCaptions(a.Caption, b.Caption) < 0;
                     });
    return items;
}

QString TOndrelTranslator::Text(const QString& section, int id) const {
    if (id < 1 || id > 65535)
        return {};
    const QString key = section.toLower();
    auto it = FTexts.find(key);
    if (it == FTexts.end()) {
        it = FTexts.insert(key, {});
        ApplyLines(LookupSection(FLanguageFileContent, section), it.value());
    }
    return it->value(static_cast<quint16>(id));
}

void TOndrelTranslator::MergeTexts() {
    // Like the windows' own texts, a message text keeps its last value when the new language
    // lacks the id: nothing reverts to English.
    for (auto it = FTexts.begin(); it != FTexts.end(); ++it)
        ApplyLines(LookupSection(FLanguageFileContent, it.key()), it.value());
    for (const TLanguageSection& section : FLanguageFileContent) {
        const QString key = section.Name.toLower();
        if (!FTexts.contains(key))
            ApplyLines(LookupSection(FLanguageFileContent, key), FTexts[key]);
    }
}

// ---- The process-wide translator ----

namespace {

QString& TranslatorAppName() {
    static QString name;
    return name;
}

std::unique_ptr<TOndrelTranslator>& TranslatorInstance() {
    static std::unique_ptr<TOndrelTranslator> instance;
    return instance;
}

} // namespace

void SetTranslatorAppName(const QString& appName) {
    TranslatorAppName() = appName;
}

TOndrelTranslator& GetTranslator() {
    std::unique_ptr<TOndrelTranslator>& instance = TranslatorInstance();
    if (!instance) {
        instance = std::make_unique<TOndrelTranslator>(TranslatorAppName());
        if (QCoreApplication::instance())
            instance->AppendLanguagePath(QCoreApplication::applicationDirPath());
        SetTextSource(instance.get());
        instance->SetLanguage(instance->GetDefaultAvailableLanguage());
    }
    return *instance;
}

TOndrelTranslator& AddLanguagePath(const QString& folder) {
    return GetTranslator().AddLanguagePath(folder);
}

void FreeTranslator() {
    try {
        TranslatorInstance().reset();
    } catch (...) {
        // The program is ending; nothing is left to report to.
    }
}

} // namespace quillory::i18n
