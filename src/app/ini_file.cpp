/*
 * Reads and writes the settings file as a list of sections, each a list of lines, so that loading
 * and saving keeps the order of sections and keys, comments and stray lines. Parse sorts each line
 * into a header, a raw line or a key with its decoded value; Serialize writes them back, quoting
 * values whose surrounding blanks or quotes would otherwise be lost. FIndex maps each case-folded
 * section name to its position in FSections and is rebuilt whenever positions shift; the unnamed
 * leading section is never in it. The free helpers check names and values before storing, cut
 * values and parse numbers.
 */
#include "app/ini_file.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

namespace quillory {

namespace {

// Only space and tab count as blanks; any other whitespace stays part of a name or value.
bool IsBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

// The result is a view into text, so the string it comes from must outlive it; an all-blank text
// gives an empty view.
QStringView TrimBlanks(QStringView text) {
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && IsBlank(text[from]))
        ++from;
    while (to > from && IsBlank(text[to - 1]))
        --to;
    return text.sliced(from, to - from);
}

bool IsQuote(QChar c) {
    return c == u'"' || c == u'\'';
}

// Both ends must carry the same quote, double or single; a single quote character alone or mixed
// quotes are no pair.
bool IsQuotedPair(QStringView text) {
    return text.size() >= 2 && IsQuote(text.front()) && text.front() == text.back();
}

// Readers drop the blanks around a value and one pair of quotes around it (as the Windows
// profile functions do), so a value that has either is written inside quotes.
QString EncodeValue(const QString& value) {
    // Example: a value of two blanks and x is written inside double quotes, and 'a' as "'a'";
    // DecodeValue strips exactly that one pair and gives the original back.
    if (value.isEmpty())
        return value;
    if (IsBlank(value.front()) || IsBlank(value.back()) || IsQuotedPair(value))
        return u'"' + value + u'"';
    return value;
}

// Trimming comes before unquoting, so blanks inside the quotes survive.
QString DecodeValue(QStringView text) {
    QStringView value = TrimBlanks(text);
    if (IsQuotedPair(value))
        value = value.sliced(1, value.size() - 2);
    return value.toString();
}

QString DecodeLine(QByteArrayView bytes) {
    // Stateless: a cut sequence at the line end is an error, not a wait for more bytes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    // Falling back to Latin-1 maps every byte to a character, so no line is lost, but Serialize
    // writes it back as UTF-8 rather than in its old bytes.
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

// Case folding gives one key to names that differ only in letter case, which is how sections are
// looked up.
QString Fold(const QString& name) {
    return name.toCaseFolded();
}

} // namespace

QString CutUtf8(const QString& text, int maxBytes) {
    QByteArray bytes = text.toUtf8();
    if (bytes.size() <= maxBytes)
        return text;
    // bytes[cut] is the first byte dropped; when it continues a character, that character began
    // earlier and is dropped whole. Example: ab€ takes 5 bytes, € the last three; with maxBytes 3,
    // bytes[3] continues €, so cut backs up to 2 and the result is ab. A maxBytes of 0 gives an
    // empty text.
    qsizetype cut = maxBytes;
    // Back up over continuation bytes (10xxxxxx) to the first byte of the character cut.
    while (cut > 0 && (static_cast<unsigned char>(bytes[cut]) & 0xC0) == 0x80)
        --cut;
    return QString::fromUtf8(bytes.first(cut));
}

// Each rejected form would read back differently: Parse trims blanks around keys and section
// names, ends a key at its first '=', reads a leading ';' as a comment and a leading '[' as a
// header, and breaks lines at CR or LF.
bool IsStorableName(QStringView name) {
    if (name.isEmpty() || IsBlank(name.front()) || IsBlank(name.back()))
        return false;
    if (name.front() == u';' || name.front() == u'[')
        return false;
    for (QChar c : name) {
        if (c == u'=' || c == u'\n' || c == u'\r' || c == QChar::Null)
            return false;
    }
    return true;
}

// Blanks or quotes around a value need no check here, since EncodeValue quotes them.
bool IsStorableValue(QStringView value) {
    for (QChar c : value) {
        if (c == u'\n' || c == u'\r' || c == QChar::Null)
            return false;
    }
    return true;
}

// Surrounding blanks are allowed, everything else must be the number. Example: " 42 " gives 42,
// while 4x, an empty text and a number beyond int give nothing.
std::optional<int> ParseIniInteger(QStringView text) {
    text = TrimBlanks(text);
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return value;
}

// Clears first, so every result but Loaded leaves an empty document; a file that exists but cannot
// be opened or fully read is Unreadable, not Missing.
TIniDocument::TLoadStatus TIniDocument::Load(const QString& fileName) {
    FSections.clear();
    FIndex.clear();
    QFile file(fileName);
    if (!file.exists())
        return TLoadStatus::Missing;
    if (!file.open(QIODevice::ReadOnly))
        return TLoadStatus::Unreadable;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return TLoadStatus::Unreadable;
    Parse(bytes);
    return TLoadStatus::Loaded;
}

// QSaveFile writes a temporary file and commit puts it in place of fileName; a short write cancels
// it, so whenever this returns false the old file is untouched.
bool TIniDocument::Save(const QString& fileName) const {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = Serialize();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Clears itself first, so the bytes replace the content instead of adding to it; a byte-order mark
// is skipped only at the very start.
void TIniDocument::Parse(const QByteArray& bytes) {
    FSections.clear();
    FIndex.clear();
    QByteArrayView rest(bytes);
    if (rest.startsWith("\xEF\xBB\xBF"))
        rest = rest.sliced(3);

    std::optional<std::size_t> current; // an index: adding sections moves them in memory
    while (!rest.isEmpty()) {
        qsizetype end = 0;
        // A line ends at CR, LF or CR LF, counted as one break; the last line may have no end.
        // Example: a, CR LF, LF, b gives the lines a, empty and b.
        while (end < rest.size() && rest[end] != '\n' && rest[end] != '\r')
            ++end;
        const QString line = DecodeLine(rest.first(end));
        qsizetype next = end;
        if (next < rest.size())
            next +=
                (rest[next] == '\r' && next + 1 < rest.size() && rest[next + 1] == '\n') ? 2 : 1;
        rest = rest.sliced(next);

        // Blank lines are dropped, not kept; Serialize puts its own blank line between sections.
        const QStringView trimmed = TrimBlanks(line);
        if (trimmed.isEmpty())
            continue;
        if (trimmed.front() == u'[') {
            // The last ']' closes the name, so [a]b] names a]b and text after it is ignored; [] or
            // a '[' without ']' gives no name, and the line is read below as a raw or key line.
            const qsizetype close = trimmed.lastIndexOf(u']');
            const QString name =
                close > 0 ? TrimBlanks(trimmed.sliced(1, close - 1)).toString() : QString();
            if (!name.isEmpty()) {
                const TSection* existing = FindSection(name); // a repeated header continues it
                if (!existing)
                    existing = &AddSection(name);
                current = static_cast<std::size_t>(existing - FSections.data());
                continue;
            }
        }
        if (!current) { // lines before the first header belong to no section; kept as they are
            // The unnamed section is made only while no header has been seen, so FSections is
            // still empty and it stays first.
            if (FSections.empty())
                FSections.push_back(TSection{});
            FSections.front().Lines.push_back({{}, {}, line});
            continue;
        }
        TSection& section = FSections[*current];
        // A key needs at least one character before its '='; a line like =v, a line without '='
        // and a ';' comment are kept raw, as written.
        const qsizetype equals = trimmed.indexOf(u'=');
        const QStringView key = equals > 0 ? TrimBlanks(trimmed.first(equals)) : QStringView();
        if (trimmed.front() == u';' || key.isEmpty()) {
            section.Lines.push_back({{}, {}, line});
            continue;
        }
        // The key is stored trimmed and the value decoded, so on save the line is written again as
        // Key=Value in that form, not as it was read.
        section.Lines.push_back({key.toString(), DecodeValue(trimmed.sliced(equals + 1)), {}});
    }
}

// first is cleared after the unnamed leading section too, so a comment before [A] saves as the
// comment, an empty line, then [A].
QByteArray TIniDocument::Serialize() const {
    QString text;
    bool first = true;
    for (const TSection& section : FSections) {
        if (!section.Name.isNull()) {
            if (!first)
                text += u'\n';
            text += QStringLiteral("[") + section.Name + QStringLiteral("]\n");
        }
        first = false;
        for (const TLine& line : section.Lines) {
            // Raw lines come back exactly as read; key lines go through EncodeValue.
            if (line.Key.isEmpty())
                text += line.Raw;
            else
                text += line.Key + u'=' + EncodeValue(line.Value);
            text += u'\n';
        }
    }
    return text.toUtf8();
}

// Lines are searched in file order and the first key equal without letter case wins, so later
// duplicates are never read.
std::optional<QString> TIniDocument::Value(const QString& section, const QString& key) const {
    const TSection* found = FindSection(section);
    if (!found)
        return std::nullopt;
    for (const TLine& line : found->Lines) {
        if (!line.Key.isEmpty() && line.Key.compare(key, Qt::CaseInsensitive) == 0)
            return line.Value;
    }
    return std::nullopt;
}

bool TIniDocument::HasValue(const QString& section, const QString& key) const {
    return Value(section, key).has_value();
}

QStringList TIniDocument::Keys(const QString& section) const {
    QStringList keys;
    if (const TSection* found = FindSection(section)) {
        for (const TLine& line : found->Lines) {
            if (!line.Key.isEmpty())
                keys.append(line.Key);
        }
    }
    return keys;
}

QStringList TIniDocument::SectionNames() const {
    QStringList names;
    for (const TSection& section : FSections) {
        if (!section.Name.isNull())
            names.append(section.Name);
    }
    return names;
}

bool TIniDocument::HasSection(const QString& section) const {
    return FindSection(section) != nullptr;
}

// Changes only the first matching line, leaving duplicates after it as they were; a missing
// section is added at the end of the file, a missing key at the end of its section.
void TIniDocument::SetValue(const QString& section, const QString& key, const QString& value) {
    TSection* found = FindSection(section);
    if (!found)
        found = &AddSection(section);
    for (TLine& line : found->Lines) {
        if (!line.Key.isEmpty() && line.Key.compare(key, Qt::CaseInsensitive) == 0) {
            line.Value = value; // the key keeps the spelling it has in the file
            return;
        }
    }
    found->Lines.push_back({key, value, {}});
}

bool TIniDocument::RemoveValue(const QString& section, const QString& key) {
    TSection* found = FindSection(section);
    if (!found)
        return false;
    // std::erase_if removes every matching line and returns how many, so duplicates go too and 0
    // means the key was absent.
    const auto removed = std::erase_if(found->Lines, [&](const TLine& line) {
        return !line.Key.isEmpty() && line.Key.compare(key, Qt::CaseInsensitive) == 0;
    });
    return removed > 0;
}

void TIniDocument::ClearSection(const QString& section) {
    if (TSection* found = FindSection(section))
        found->Lines.clear();
    else
        AddSection(section);
}

// Erasing shifts every later section down by one, so Reindex rebuilds all positions; without it
// FIndex would point at the wrong section or past the end.
bool TIniDocument::RemoveSection(const QString& section) {
    const TSection* found = FindSection(section);
    if (!found)
        return false;
    FSections.erase(FSections.begin() + (found - FSections.data()));
    Reindex();
    return true;
}

// Looks up the folded name, so [Main] is found as main; the unnamed leading section is never
// indexed and so never found.
const TIniDocument::TSection* TIniDocument::FindSection(const QString& name) const {
    const auto it = FIndex.constFind(Fold(name));
    return it == FIndex.constEnd() ? nullptr : &FSections[*it];
}

TIniDocument::TSection* TIniDocument::FindSection(const QString& name) {
    const auto it = FIndex.constFind(Fold(name));
    return it == FIndex.constEnd() ? nullptr : &FSections[*it];
}

// The index is recorded before push_back, while FSections.size() is the new section's position;
// the returned reference stays valid only until the next push_back.
TIniDocument::TSection& TIniDocument::AddSection(const QString& name) {
    FIndex.insert(Fold(name), FSections.size());
    FSections.push_back({name, {}});
    return FSections.back();
}

// Positions are rebuilt from scratch in vector order, skipping the unnamed section, so only named
// sections can be found.
void TIniDocument::Reindex() {
    FIndex.clear();
    for (std::size_t i = 0; i < FSections.size(); ++i) {
        if (!FSections[i].Name.isNull())
            FIndex.insert(Fold(FSections[i].Name), i);
    }
}

} // namespace quillory
