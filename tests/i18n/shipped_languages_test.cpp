// Every embedded language against the English file: complete, the same placeholders and
// accelerators, written as the program writes language files.
#include "i18n/translator.h"
#include "support/language_texts.h"
#include "support/temp_home.h"

#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace quillory::test {
namespace {

using i18n::Translator;

// The languages that ship beside English.
const QStringList kExpectedCodes = {"ar-sy", "da-dk", "de-de", "el-gr", "es",    "et-ee", "fr-ca",
                                    "fr-fr", "he-il", "hr",    "hr-hr", "hu-hu", "id-id", "it-it",
                                    "lt-lt", "lv-lv", "nb-no", "nl",    "pl-pl", "pt",    "pt-br",
                                    "ro-ro", "ru",    "tr-tr", "uk",    "zh-cn"};

// One content line of a language file: the section it sat under, spelled as written, with the
// parsed id and text; an id of 0 marks a line that did not parse.
struct Entry {
    QString section;
    int id = 0;
    QString text;
};

// The content lines of a file in order, and what does not parse as "id = text".
std::vector<Entry> entriesOf(const QByteArray& bytes, QStringList* unreadable = nullptr) {
    std::vector<Entry> entries;
    // Section names are compared lowercased, so "[TDM]" after "[Tdm]" counts as a repeat.
    QSet<QString> seenSections;
    for (const i18n::LanguageSection& section :
         i18n::parseLanguageFile(i18n::splitLanguageFileLines(bytes))) {
        const QString name = section.name.toLower();
        // A repeated section is only reported; its lines are still added to the entries below like
        // any other.
        if (seenSections.contains(name) && unreadable)
            unreadable->append("section [" + section.name + "] twice: the second is ignored");
        seenSections.insert(name);
        for (const QString& line : section.lines) {
            const i18n::TranslationLine parsed = i18n::parseTranslationLine(line);
            // The unparsed line still enters the result with id 0, so the reverse id check in the
            // completeness test sees it too.
            if (parsed.id == 0 && unreadable)
                unreadable->append(line);
            entries.push_back({section.name, parsed.id, parsed.text});
        }
    }
    return entries;
}

QByteArray fileOf(const QString& code) {
    return readBytes(Translator::resourcePath(code));
}

// "%s", "%d", "%.2f", "%5.1f", ... in order; "%%" is a literal percent sign.
QStringList placeholders(const QString& text) {
    // Static, so the pattern is compiled once; "%%" is the first alternative and is consumed
    // whole, so its second "%" cannot start a placeholder: "%%d %5.1f" yields only "%5.1f".
    static const QRegularExpression pattern(
        QStringLiteral(R"(%%|%[-+ 0#]*\d*(?:\.\d+)?[sdifuxXc])"));
    QStringList found;
    for (const QRegularExpressionMatch& m : pattern.globalMatch(text)) {
        if (m.captured() != u"%%")
            found.append(m.captured());
    }
    return found;
}

// Single "&"s: the accelerators ("&&" is a literal ampersand).
int accelerators(const QString& text) {
    int count = 0;
    // Worked example: "Save && &Close" counts 1, because the pair skips its second "&" through ++i
    // and only the lone "&" before "C" counts.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        if (i + 1 < text.size() && text[i + 1] == u'&')
            ++i;
        else
            ++count;
    }
    return count;
}

class ShippedLanguages : public ::testing::Test {
protected:
    // Each test parses the embedded English file once; m_english is the reference that every
    // shipped language is compared with.
    ShippedLanguages() : m_codes(shippedLanguageCodes()), m_english(entriesOf(fileOf("en"))) {}
    QStringList m_codes;
    std::vector<Entry> m_english;
};

// The comparison is of whole lists, so shippedLanguageCodes must return exactly these codes in
// this order.
TEST_F(ShippedLanguages, AreTheListedLanguages) {
    EXPECT_EQ(m_codes, kExpectedCodes);
}

TEST_F(ShippedLanguages, AreWrittenAsTheProgramWritesLanguageFiles) {
    for (const QString& code : m_codes) {
        SCOPED_TRACE(code.toStdString());
        const QByteArray bytes = fileOf(code);
        // The UTF-8 byte-order mark comes first; then every CR must begin a CRLF and every LF must
        // end one, so a bare CR or LF fails, and the file must end with CRLF.
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
        EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n"));
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
        EXPECT_TRUE(bytes.endsWith("\r\n"));
        // Bytes that are not valid UTF-8 decode to the replacement character, so its presence
        // fails the file.
        EXPECT_FALSE(QString::fromUtf8(bytes).contains(QChar::ReplacementCharacter)) << "not UTF-8";
        QStringList unreadable;
        entriesOf(bytes, &unreadable);
        EXPECT_TRUE(unreadable.isEmpty()) << unreadable.join(u'\n').toStdString();
    }
}

TEST_F(ShippedLanguages, HaveEveryEnglishIdWithTheSamePlaceholdersAndAccelerators) {
    // A floor on the English entry count keeps an empty or truncated English file from making
    // every comparison below pass with nothing to compare.
    ASSERT_GT(m_english.size(), 400u);
    for (const QString& code : m_codes) {
        SCOPED_TRACE(code.toStdString());
        const LanguageTexts texts(code);
        QSet<QString> englishIds;
        for (const Entry& english : m_english) {
            // Keys are the lowercased section, a slash and the id, so the reverse check below
            // matches sections regardless of case.
            englishIds.insert(english.section.toLower() + u'/' + QString::number(english.id));
            const std::string where =
                english.section.toStdString() + " " + std::to_string(english.id);
            if (!texts.has(english.section, english.id)) {
                ADD_FAILURE() << where << " missing";
                continue;
            }
            const QString text = texts.text(english.section, english.id);
            EXPECT_FALSE(text.isEmpty()) << where << " empty";
            EXPECT_EQ(placeholders(text), placeholders(english.text))
                << where << ": " << text.toStdString();
            // Only whether an accelerator exists must agree with English, not how many; the next
            // check caps each translation at one.
            EXPECT_EQ(accelerators(text) > 0, accelerators(english.text) > 0)
                << where << ": " << text.toStdString();
            EXPECT_LE(accelerators(text), 1) << where << ": " << text.toStdString();
        }
        // The reverse direction: every id in the language's own file must also exist in English,
        // so stale or mistyped ids fail.
        for (const Entry& entry : entriesOf(fileOf(code))) {
            EXPECT_TRUE(
                englishIds.contains(entry.section.toLower() + u'/' + QString::number(entry.id)))
                << entry.section.toStdString() << " " << entry.id << " is not an English id";
        }
    }
}

// The expected codes show the order: an exact language-country file wins, then the language alone
// ("hr" for Croatian in Bosnia), else "default" when neither ships, as for German in Austria or
// Swahili.
TEST_F(ShippedLanguages, TheUsersLocaleChoosesItsLanguageThenTheLanguageAlone) {
    const struct {
        QLocale locale;
        const char* code;
    } cases[] = {
        {QLocale(QLocale::Portuguese, QLocale::Brazil), "pt-br"},
        {QLocale(QLocale::Portuguese, QLocale::Portugal), "pt"},
        {QLocale(QLocale::Croatian, QLocale::Croatia), "hr-hr"},
        {QLocale(QLocale::Croatian, QLocale::BosniaAndHerzegowina), "hr"},
        {QLocale(QLocale::German, QLocale::Austria), "default"},
        {QLocale(QLocale::Arabic, QLocale::Syria), "ar-sy"},
        {QLocale(QLocale::Chinese, QLocale::China), "zh-cn"},
        {QLocale(QLocale::Swahili, QLocale::Kenya), "default"},
    };
    for (const auto& c : cases) {
        Translator translator;
        translator.setUserLocale(c.locale);
        EXPECT_EQ(translator.defaultAvailableLanguage(), c.code) << c.locale.name().toStdString();
    }
}

} // namespace
} // namespace quillory::test
