/*
 * Reads the embedded language files with the translator's own parsing into texts by lower-case
 * section and id, and lists the codes of the embedded languages other than English from the names
 * in the resource folder.
 */
#include "support/language_texts.h"

#include "i18n/translator.h"
#include "support/temp_home.h"

#include <QDir>

namespace quillory::test {

QStringList shippedLanguageCodes() {
    (void)i18n::Translator::isResourceLanguageFileAvailable(QStringLiteral("en")); // loads them
    const QString prefix = QString::fromLatin1(i18n::kLanguageResourcePrefix);
    QStringList codes;
    const QStringList names = QDir(QString::fromLatin1(i18n::kLanguageResourceFolder))
                                  .entryList({prefix + u'*'}, QDir::Files, QDir::Name);
    for (const QString& name : names) {
        // The name after the prefix becomes the code, with underscores turned to hyphens: a suffix
        // "PT_BR" gives "pt-br".
        const QString code = name.mid(prefix.size()).toLower().replace(u'_', u'-');
        if (code != u"en")
            codes.append(code);
    }
    return codes;
}

LanguageTexts::LanguageTexts(const QString& code) {
    const QByteArray bytes = readBytes(i18n::Translator::resourcePath(code));
    const i18n::LanguageFileContent content =
        i18n::parseLanguageFile(i18n::splitLanguageFileLines(bytes));
    for (const i18n::LanguageSection& section : content) {
        const QString name = section.name.toLower();
        if (m_texts.contains(name))
            continue; // only the first occurrence of a section serves
        QHash<int, QString>& texts = m_texts[name];
        for (const QString& line : section.lines) {
            const i18n::TranslationLine parsed = i18n::parseTranslationLine(line);
            // Lines that parse to id 0 carry no text and are skipped.
            if (parsed.id != 0)
                texts.insert(parsed.id, parsed.text);
        }
    }
}

QString LanguageTexts::text(const QString& section, int id) const {
    // Section names are matched in lower case; a missing section or id gives an empty string.
    return m_texts.value(section.toLower()).value(id);
}

bool LanguageTexts::has(const QString& section, int id) const {
    return m_texts.value(section.toLower()).contains(id);
}

} // namespace quillory::test
