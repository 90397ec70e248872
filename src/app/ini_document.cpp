/*
 * Reads and writes the settings file as a list of sections, each a list of lines, so that loading
 * and saving keeps the order of sections and keys, comments and stray lines. parse sorts each line
 * into a header, a raw line or a key with its decoded value; serialize writes them back, quoting
 * values whose surrounding blanks or quotes would otherwise be lost. m_index maps each case-folded
 * section name to its position in m_sections and is rebuilt whenever positions shift; the unnamed
 * leading section is never in it. The free helpers check names and values before storing, cut
 * values and parse numbers.
 */
#include "app/ini_document.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace quillory {

namespace {

// Only space and tab count as blanks; other whitespace stays part of a name or value.
bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// Returns a view into text, so the string it comes from must outlive it; an all-blank text gives
// an empty view.
QStringView trimBlanks(QStringView text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isBlank(text[from]))
        ++from;
    while (to > from && isBlank(text[to - 1]))
        --to;
    return text.sliced(from, to - from);
}

bool isQuote(QChar c) {
    return c == u'"' || c == u'\'';
}

// Both ends must be the same quote, double or single; a lone quote character or mixed quotes are
// no pair.
bool isQuotedPair(QStringView text) {
    return text.size() >= 2 && isQuote(text.front()) && text.front() == text.back();
}

// Readers drop the blanks around a value and one pair of quotes around it (as the Windows
// profile functions do), so a value that has either is written inside quotes.
QString encodeValue(const QString& value) {
    // Example: a value of two blanks and x is written inside double quotes, and 'a' as "'a'";
    // decodeValue strips exactly that one pair and gives the original back.
    if (value.isEmpty())
        return value;
    if (isBlank(value.front()) || isBlank(value.back()) || isQuotedPair(value))
        return u'"' + value + u'"';
    return value;
}

// Trimming comes first and the quotes after, so blanks inside the quotes survive.
QString decodeValue(QStringView text) {
    QStringView value = trimBlanks(text);
    if (isQuotedPair(value))
        value = value.sliced(1, value.size() - 2);
    return value.toString();
}

QString decodeLine(QByteArrayView bytes) {
    // Stateless: a cut sequence at the line end is an error, not a wait for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    // Falling back to Latin-1 maps every byte to a character, so the line is kept, but serialize
    // writes it back as UTF-8 rather than in its old bytes.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

// Case folding gives one key to names that differ only in letter case, which is how sections are
// looked up.
QString fold(const QString& name) {
    return name.toCaseFolded();
}

} // namespace

QString cutUtf8(const QString& text, int maxBytes) {
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= maxBytes)
        return text;
    // bytes[cut] is the first byte dropped; when it continues a character, that character started
    // earlier and is dropped whole. Example: ab€ takes 5 bytes, € the last three; with maxBytes 3,
    // bytes[3] continues €, so cut backs up to 2 and the result is ab. A maxBytes of 0 gives an
    // empty text.
    qsizetype cut = maxBytes;
    // Back up over continuation bytes (10xxxxxx) to the first byte of the character cut.
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return QString::fromUtf8(bytes.first(cut));
}

// Each rejected form would read back differently: parse trims blanks around keys and section
// names, ends a key at its first '=', reads a leading ';' as a comment and a leading '[' as a
// header, and breaks lines at CR or LF.
bool isStorableName(QStringView name) {
    if (name.isEmpty() || isBlank(name.front()) || isBlank(name.back()))
        return false;
    if (name.front() == u';' || name.front() == u'[')
        return false;
    for (QChar c : name) {
        if (c == u'=' || c == u'\n' || c == u'\r' || c == QChar::Null)
            return false;
    }
    return true;
}

// Blanks or quotes around a value need no check, since encodeValue quotes them.
bool isStorableValue(QStringView value) {
    for (QChar c : value) {
        if (c == u'\n' || c == u'\r' || c == QChar::Null)
            return false;
    }
    return true;
}

// Surrounding blanks are allowed, anything else must be the number. Example: " 42 " gives 42,
// while 4x, an empty text and a number beyond int give nothing.
std::optional<int> parseIniInteger(QStringView text) {
    text = trimBlanks(text);
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

// Clears first, so every result but Loaded leaves an empty document; a file that exists but cannot
// be opened or fully read is Unreadable, not Missing.
IniDocument::LoadStatus IniDocument::load(const QString& fileName) {
    m_sections.clear();
    m_index.clear();
    QFile file(fileName);
    if (!file.exists())
        return LoadStatus::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return LoadStatus::Unreadable;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return LoadStatus::Unreadable;
    parse(bytes);
    return LoadStatus::Loaded;
}

// QSaveFile writes a temporary file and commit puts it in place of fileName; a short write cancels
// it, so on false the old file stays as it was.
bool IniDocument::save(const QString& fileName) const {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = serialize();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Clears itself first, so the bytes replace the content instead of adding to it.
void IniDocument::parse(const QByteArray& bytes) {
    m_sections.clear();
    m_index.clear();
    QByteArrayView rest(bytes);
    // A byte-order mark is skipped only at the very start of the bytes.
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);

    std::optional<std::size_t> current; // an index: adding sections moves them in memory
    while (!rest.isEmpty()) {
        qsizetype end = 0;
        // A line ends at CR, LF or CR LF, counted as one break; the last line may have no end.
        // Example: a, CR LF, LF, b gives the lines a, empty and b.
        while (end < rest.size() && rest[end] != '\n' && rest[end] != '\r')
            ++end;
        const QString line = decodeLine(rest.first(end));
        qsizetype next = end;
        if (next < rest.size())
            next +=
                (rest[next] == '\r' && next + 1 < rest.size() && rest[next + 1] == '\n') ? 2 : 1;
        rest = rest.sliced(next);

        // Blank lines are dropped, not kept; serialize puts its own blank line between sections.
        const QStringView trimmed = trimBlanks(line);
        if (trimmed.isEmpty())
            continue;
        if (trimmed.front() == u'[') {
            // The last ']' closes the name, so [a]b] names a]b and text after it is ignored; [] or
            // a '[' without ']' gives no name, and the line is read below as a raw or key line.
            const qsizetype close = trimmed.lastIndexOf(u']');
            const QString name =
                close > 0 ? trimBlanks(trimmed.sliced(1, close - 1)).toString() : QString();
            if (!name.isEmpty()) {
                const Section* existing = findSection(name); // a repeated header continues it
                if (!existing)
                    existing = &addSection(name);
                current = static_cast<std::size_t>(existing - m_sections.data());
                continue;
            }
        }
        if (!current) { // lines before the first header belong to no section; kept as they are
            // The unnamed section is made only while no header has been seen, so m_sections is
            // still empty and it stays first.
            if (m_sections.empty())
                m_sections.push_back(Section{});
            m_sections.front().lines.push_back({{}, {}, line});
            continue;
        }
        Section& section = m_sections[*current];
        // A key needs at least one character before its '='; a line like =v, a line without '='
        // and a ';' comment are kept raw, as written.
        const qsizetype equals = trimmed.indexOf(u'=');
        const QStringView key = equals > 0 ? trimBlanks(trimmed.first(equals)) : QStringView();
        if (trimmed.front() == u';' || key.isEmpty()) {
            section.lines.push_back({{}, {}, line});
            continue;
        }
        // The key is stored trimmed and the value decoded, so on save the line is written again as
        // key=value in that form, not as it was read.
        section.lines.push_back({key.toString(), decodeValue(trimmed.sliced(equals + 1)), {}});
    }
}

// first is cleared after the unnamed leading section too, so a comment before [A] saves as the
// comment, an empty line, then [A].
QByteArray IniDocument::serialize() const {
    QString text;
    bool first = true;
    for (const Section& section : m_sections) {
        if (!section.name.isNull()) {
            if (!first)
                text += u'\n';
            text += QStringLiteral("[") + section.name + QStringLiteral("]\n");
        }
        first = false;
        for (const Line& line : section.lines) {
            // Raw lines come back exactly as read; key lines go through encodeValue.
            if (line.key.isEmpty())
                text += line.raw;
            else
                text += line.key + u'=' + encodeValue(line.value);
            text += u'\n';
        }
    }
    return text.toUtf8();
}

// Lines are searched in file order and the first key equal without letter case wins, so later
// duplicates are never read.
std::optional<QString> IniDocument::value(const QString& section, const QString& key) const {
    const Section* found = findSection(section);
    if (!found)
        return std::nullopt;
    for (const Line& line : found->lines) {
        if (!line.key.isEmpty() && line.key.compare(key, Qt::CaseInsensitive) == 0)
            return line.value;
    }
    return std::nullopt;
}

bool IniDocument::hasValue(const QString& section, const QString& key) const {
    return value(section, key).has_value();
}

QStringList IniDocument::keys(const QString& section) const {
    QStringList keys;
    if (const Section* found = findSection(section)) {
        for (const Line& line : found->lines) {
            if (!line.key.isEmpty())
                keys.append(line.key);
        }
    }
    return keys;
}

QStringList IniDocument::sectionNames() const {
    QStringList names;
    for (const Section& section : m_sections) {
        if (!section.name.isNull())
            names.append(section.name);
    }
    return names;
}

bool IniDocument::hasSection(const QString& section) const {
    return findSection(section) != nullptr;
}

// Changes only the first matching line, leaving duplicates after it as they were; a missing
// section is added at the end of the file, a missing key at the end of its section.
void IniDocument::setValue(const QString& section, const QString& key, const QString& value) {
    Section* found = findSection(section);
    if (!found)
        found = &addSection(section);
    for (Line& line : found->lines) {
        if (!line.key.isEmpty() && line.key.compare(key, Qt::CaseInsensitive) == 0) {
            line.value = value; // the key keeps the spelling it has in the file
            return;
        }
    }
    found->lines.push_back({key, value, {}});
}

bool IniDocument::removeValue(const QString& section, const QString& key) {
    Section* found = findSection(section);
    if (!found)
        return false;
    // std::erase_if removes every matching line and returns how many, so duplicates go too and 0
    // means the key was absent.
    const auto removed = std::erase_if(found->lines, [&](const Line& line) {
        return !line.key.isEmpty() && line.key.compare(key, Qt::CaseInsensitive) == 0;
    });
    return removed > 0;
}

void IniDocument::clearSection(const QString& section) {
    if (Section* found = findSection(section))
        found->lines.clear();
    else
        addSection(section);
}

// Erasing shifts every later section down by one, so reindex rebuilds all positions; without it
// m_index would point at the wrong section or past the end.
bool IniDocument::removeSection(const QString& section) {
    const Section* found = findSection(section);
    if (!found)
        return false;
    m_sections.erase(m_sections.begin() + (found - m_sections.data()));
    reindex();
    return true;
}

// Looks up the folded name, so [Main] is found as main; the unnamed leading section is never
// indexed and so never found.
const IniDocument::Section* IniDocument::findSection(const QString& name) const {
    const auto it = m_index.constFind(fold(name));
    return it == m_index.constEnd() ? nullptr : &m_sections[*it];
}

IniDocument::Section* IniDocument::findSection(const QString& name) {
    const auto it = m_index.constFind(fold(name));
    return it == m_index.constEnd() ? nullptr : &m_sections[*it];
}

// The index is recorded before push_back, while m_sections.size() is the new section's position;
// the returned reference stays valid only until the next push_back.
IniDocument::Section& IniDocument::addSection(const QString& name) {
    m_index.insert(fold(name), m_sections.size());
    m_sections.push_back({name, {}});
    return m_sections.back();
}

// Positions are rebuilt from scratch in vector order; the unnamed section is skipped, so only
// named sections can be found.
void IniDocument::reindex() {
    m_index.clear();
    for (std::size_t i = 0; i < m_sections.size(); ++i) {
        if (!m_sections[i].name.isNull())
            m_index.insert(fold(m_sections[i].name), i);
    }
}

} // namespace quillory
