#pragma once
// Keyword-list matching: is a text one of, or does it start with or contain, a list of keywords,
// once punctuation, blanks and case are set aside.

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>
#include <bitset>

namespace quillory {

// A keyword list in the form Match compares against. Build it once where it is used per line.
class MatchList {
public:
    MatchList() = default;
    // matchesAsString is comma text: items separated by commas, each in double quotes (quotes
    // group an item; "" inside quotes is one quote). Items are upper-cased, blanks and dots
    // removed; empty items match nothing and are dropped. extraValue, upper-cased, is one more
    // item when it is not empty and not yet present.
    explicit MatchList(QStringView matchesAsString, QStringView extraValue = {});

    const QStringList& items() const { return m_items; }
    // False when no item can equal or start the normalized value: its first letter begins none.
    bool couldStart(QStringView value) const;

private:
    QStringList m_items;
    std::bitset<128> m_firstAscii;
    bool m_firstOther = false;
};

// A value as Match compares it: punctuation and blanks removed, upper case. Ordinary lengths
// stay off the heap, as this runs for every line of a statement.
class NormalizedValue {
public:
    explicit NormalizedValue(QStringView sValue);
    QStringView view() const { return QStringView(m_text.constData(), m_text.size()); }

private:
    QVarLengthArray<char16_t, 256> m_text;
};

class KeywordMatcher {
public:
    // True when the normalized sValue equals an item (hasToBeExact), starts with one
    // (hastoStartWith) or contains one. Items are tried in list order.
    static bool match(QStringView sValue, QStringView matchesAsString, bool hasToBeExact,
                      bool hastoStartWith, QStringView extraValue = {});
    static bool match(QStringView sValue, const MatchList& matches, bool hasToBeExact,
                      bool hastoStartWith);

    // sValue as Match compares it: punctuation and blanks removed, upper case.
    static QString normalizeValue(QStringView sValue);
    // Match on a value already normalized, for callers that test one value several times.
    static bool matchNormalized(QStringView value, const MatchList& matches, bool hasToBeExact,
                                bool hastoStartWith);
};

} // namespace quillory
