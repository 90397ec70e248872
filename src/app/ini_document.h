#pragma once
// The settings file as an ordered INI document. QSettings cannot write it: it turns "\" in key
// names into sub-sections, escapes non-ASCII text and reorders keys, while other programs and
// older installations expect plain "key=value" lines in UTF-8 under their sections.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace quillory {

// Values that may hold any character are cut to this many bytes of UTF-8 where they are stored.
inline constexpr int kMaxUtf8ValueBytes = 255;

// text cut to at most maxBytes bytes of UTF-8, never inside a character.
QString cutUtf8(const QString& text, int maxBytes = kMaxUtf8ValueBytes);

// Whether name can be a key or a section name that reads back as itself: not empty, no line
// break, no "=" (keys end there), no surrounding blanks, not starting with ";" (a comment) or
// "[" (a section header).
bool isStorableName(QStringView name);
// Whether value reads back as itself from one "key=value" line: no line break and no NUL.
bool isStorableValue(QStringView value);

// A whole decimal number as written by writeInteger; nothing for any other text.
std::optional<int> parseIniInteger(QStringView text);

class IniDocument {
public:
    enum class LoadStatus { Loaded, Missing, Unreadable };

    // Replaces the content by the file's; Missing leaves it empty, Unreadable too: a file that
    // exists but cannot be read must not be overwritten from an empty copy.
    LoadStatus load(const QString& fileName);
    // Writes through a temporary file that replaces fileName only when complete.
    bool save(const QString& fileName) const;

    // Reads a file's bytes: UTF-8 with or without byte-order mark, any line ends; a line that
    // is not UTF-8 is taken as Latin-1 rather than lost.
    void parse(const QByteArray& bytes);
    // UTF-8 without byte-order mark, "\n" line ends, a blank line between sections.
    QByteArray serialize() const;

    // Names compare case-insensitively, as in any INI file; the first of duplicates wins.
    std::optional<QString> value(const QString& section, const QString& key) const;
    bool hasValue(const QString& section, const QString& key) const;
    // Keys of section in file order (duplicates included).
    QStringList keys(const QString& section) const;
    QStringList sectionNames() const;
    bool hasSection(const QString& section) const;

    // Section and key must be storable names and value a storable value.
    void setValue(const QString& section, const QString& key, const QString& value);
    // Removes every occurrence of key; false when there was none.
    bool removeValue(const QString& section, const QString& key);
    // Empties section but keeps its place in the file, creating it at the end when missing.
    void clearSection(const QString& section);
    // Removes the section with everything in it; false when there was none.
    bool removeSection(const QString& section);

    bool isEmpty() const { return m_sections.empty(); }

private:
    struct Line {
        QString key; // empty: Raw holds a line kept as it was (a comment, a stray line)
        QString value;
        QString raw;
    };
    struct Section {
        QString name; // null for the lines before the first section header
        std::vector<Line> lines;
    };

    const Section* findSection(const QString& name) const;
    Section* findSection(const QString& name);
    Section& addSection(const QString& name);
    void reindex();

    std::vector<Section> m_sections;
    QHash<QString, std::size_t> m_index; // case-folded name -> position in m_sections
};

} // namespace quillory
