#pragma once
// The language files the program embeds, read the way the translator reads them, so that tests
// can compare what windows show with what the files hold.

#include <QHash>
#include <QString>
#include <QStringList>

namespace quillory::test {

// The codes of the embedded languages other than English ("de-de", "pt-br", ...), sorted.
QStringList shippedLanguageCodes();

// A language file's texts by section (lower case) and id.
class LanguageTexts {
public:
    // The embedded file of code.
    explicit LanguageTexts(const QString& code);
    QString text(const QString& section, int id) const;
    bool has(const QString& section, int id) const;

private:
    QHash<QString, QHash<int, QString>> m_texts;
};

} // namespace quillory::test
