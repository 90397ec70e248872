/*
 * Remembers, in a JSON file, which CSV columns hold which fields for each statement layout, so a
 * file with a known layout can be mapped again. A layout is identified by a signature made of the
 * separator, the header names or per-column shapes, and the column count. entries, find, remember
 * and forget each reload the file first, so the file is the shared state. remember puts the newest
 * entry first, caps the list and saves through QSaveFile. entryOf and objectOf convert entries
 * through the same key tables, and entryOf refuses any entry that fails a check.
 */
#include "import/csv_mapping_memory.h"

#include "import/csv_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace quillory {

namespace {

// Bounds of a sane entry; anything beyond is damage, not a statement.
constexpr int kMaxColumns = 4096;
// reload reads nothing from a file larger than this.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

using Field = int CsvMapping::*;
// Each JSON key is paired with the CsvMapping member it fills. Both entryOf and objectOf walk this
// table, so the keys read and the keys written stay the same.
constexpr std::array<std::pair<const char*, Field>, 9> kFields = {{
    {"date", &CsvMapping::dateField},
    {"amount", &CsvMapping::amountInField},
    {"debit", &CsvMapping::amountOutField},
    {"description", &CsvMapping::description1Field},
    {"memo", &CsvMapping::description2Field},
    {"reference", &CsvMapping::referenceField},
    {"category", &CsvMapping::categoryField},
    {"check", &CsvMapping::checkNumField},
    {"type", &CsvMapping::typeField},
}};

constexpr std::array<std::pair<const char*, CsvSignRule>, 3> kSignRules = {{
    {"as written", CsvSignRule::AsWritten},
    {"inverted", CsvSignRule::Inverted},
    {"type column", CsvSignRule::TypeColumn},
}};

bool usableSeparator(QChar c) {
    return !c.isNull() && c != u'"' && c != u'\n' && c != u'\r';
}

std::optional<QChar> separatorOf(const QJsonValue& value) {
    const QString text = value.toString();
    if (text.size() != 1 || !usableSeparator(text.front()))
        return std::nullopt;
    return text.front();
}

// There are two separators. fileSeparator belongs to the signature and is the separator the file
// was found with; separator is the one the mapping reads with. Each must be a single usable
// character.
std::optional<RememberedCsvMapping> entryOf(const QJsonObject& o) {
    RememberedCsvMapping entry;
    CsvLayoutSignature& signature = entry.signature;
    const auto fileSeparator = separatorOf(o.value(QLatin1String("fileSeparator")));
    const auto separator = separatorOf(o.value(QLatin1String("separator")));
    if (!fileSeparator || !separator)
        return std::nullopt;
    signature.separator = *fileSeparator;
    entry.mapping.separator = *separator;

    if (o.contains(QLatin1String("header"))) {
        const QJsonValue header = o.value(QLatin1String("header"));
        if (!header.isArray())
            return std::nullopt;
        for (const QJsonValue& name : header.toArray()) {
            if (!name.isString())
                return std::nullopt;
            signature.columnNames.append(name.toString());
        }
        signature.hasHeader = true;
        signature.columnCount = static_cast<int>(signature.columnNames.size());
    } else {
        // Without a header, the layout is one letter per column, taken from d, n, t and e, and the
        // column count is the string's length. Any other letter refuses the entry.
        signature.shapes = o.value(QLatin1String("shapes")).toString();
        signature.columnCount = static_cast<int>(signature.shapes.size());
        const bool known = std::all_of(signature.shapes.cbegin(), signature.shapes.cend(),
                                       [](QChar c) { return QStringView(u"dnte").contains(c); });
        if (!known)
            return std::nullopt;
    }
    if (signature.columnCount < 1 || signature.columnCount > kMaxColumns)
        return std::nullopt;

    for (const auto& [key, field] : kFields) {
        const QJsonValue value = o.value(QLatin1String(key));
        if (value.isUndefined())
            continue;
        // A missing key keeps the mapping's default. A non-number reads as -2 and fails the range
        // test. For 4 columns, 3 is kept, while 4 or 2.5 refuse the entry.
        const double number = value.toDouble(-2);
        // Range first: converting a number beyond int is undefined. NaN fails every test.
        if (!(number >= -1 && number < signature.columnCount) || number != std::floor(number))
            return std::nullopt;
        entry.mapping.*field = static_cast<int>(number);
    }
    // A missing signs key gives an empty string, which names no rule and so refuses the entry.
    const QString signs = o.value(QLatin1String("signs")).toString();
    const auto rule = std::find_if(kSignRules.begin(), kSignRules.end(),
                                   [&](const auto& r) { return signs == QLatin1String(r.first); });
    if (rule == kSignRules.end())
        return std::nullopt;
    entry.mapping.signRule = rule->second;
    const CsvMapping& m = entry.mapping;
    // What the mapping dialog never confirms is not taken from the file either.
    if (m.dateField < 0 || m.amountInField < 0 ||
        (m.signRule == CsvSignRule::TypeColumn) != (m.typeField >= 0))
        return std::nullopt;
    return entry;
}

QJsonObject objectOf(const RememberedCsvMapping& entry) {
    QJsonObject o;
    const CsvLayoutSignature& signature = entry.signature;
    o.insert(QLatin1String("fileSeparator"), QString(signature.separator));
    if (signature.hasHeader)
        o.insert(QLatin1String("header"), QJsonArray::fromStringList(signature.columnNames));
    else
        o.insert(QLatin1String("shapes"), signature.shapes);
    // A mapping without its own separator is written with the file's separator, so a separator key
    // is written even then.
    const QChar separator =
        entry.mapping.separator.isNull() ? signature.separator : entry.mapping.separator;
    o.insert(QLatin1String("separator"), QString(separator));
    for (const auto& [key, field] : kFields)
        o.insert(QLatin1String(key), entry.mapping.*field);
    for (const auto& [name, rule] : kSignRules) {
        if (rule == entry.mapping.signRule)
            o.insert(QLatin1String("signs"), QLatin1String(name));
    }
    return o;
}

} // namespace

CsvLayoutSignature CsvLayoutSignature::of(const CsvDataSet& dataSet) {
    CsvLayoutSignature signature;
    signature.separator = dataSet.separator();
    signature.hasHeader = dataSet.hasHeader();
    signature.columnCount = dataSet.columnCount();
    if (signature.hasHeader) {
        for (const QString& name : dataSet.columnNames())
            signature.columnNames.append(name.trimmed());
    } else {
        signature.shapes = csvColumnShapes(dataSet);
    }
    return signature;
}

bool CsvLayoutSignature::matches(const CsvLayoutSignature& other) const {
    if (separator != other.separator || hasHeader != other.hasHeader ||
        columnCount != other.columnCount)
        return false;
    if (hasHeader)
        return columnNames == other.columnNames;
    if (shapes.size() != other.shapes.size())
        return false;
    // Example: shapes "dne" and "dnn" match, since the third column is empty in one of them; "dnt"
    // and "dnn" do not.
    for (qsizetype i = 0; i < shapes.size(); ++i) {
        // An empty column says nothing: a debit column may be empty on a short statement.
        if (shapes[i] != other.shapes[i] && shapes[i] != u'e' && other.shapes[i] != u'e')
            return false;
    }
    return true;
}

CsvMappingMemory::CsvMappingMemory(QString fileName) : m_fileName(std::move(fileName)) {}

void CsvMappingMemory::reload() {
    if (m_fileName.isEmpty())
        return;
    m_entries.clear();
    QFile file(m_fileName);
    // Entries are cleared first, so a missing, oversized or unreadable file leaves none. An empty
    // file name returns earlier and keeps whatever is in memory.
    if (file.size() > kMaxFileSize || !file.open(QIODevice::ReadOnly))
        return;
    m_entries = parse(file.readAll());
}

bool CsvMappingMemory::save() {
    if (m_fileName.isEmpty())
        return true;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file.
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(serialize(m_entries));
    return file.commit();
}

std::vector<RememberedCsvMapping>::iterator
CsvMappingMemory::findEntry(const CsvLayoutSignature& signature) {
    // Returns the first loose match in list order. remember puts new entries first, so the most
    // recently remembered matching mapping wins.
    return std::find_if(m_entries.begin(), m_entries.end(), [&](const RememberedCsvMapping& e) {
        return e.signature.matches(signature);
    });
}

// The reference stays valid only until another call reloads the list.
const std::vector<RememberedCsvMapping>& CsvMappingMemory::entries() {
    reload();
    return m_entries;
}

std::optional<CsvMapping> CsvMappingMemory::find(const CsvDataSet& dataSet) {
    reload();
    const auto entry = findEntry(CsvLayoutSignature::of(dataSet));
    if (entry == m_entries.end())
        return std::nullopt;
    return entry->mapping;
}

bool CsvMappingMemory::remember(const CsvDataSet& dataSet, const CsvMapping& mapping) {
    reload();
    RememberedCsvMapping entry{CsvLayoutSignature::of(dataSet), mapping};
    // A mapping without a separator is given the data set's, so the stored entry names one.
    if (entry.mapping.separator.isNull())
        entry.mapping.separator = dataSet.separator();
    // Only the exact layout is replaced; a looser match may be another bank's.
    const auto same = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& e) {
        return e.signature.hasHeader == entry.signature.hasHeader &&
               e.signature.separator == entry.signature.separator &&
               e.signature.columnNames == entry.signature.columnNames &&
               e.signature.shapes == entry.signature.shapes;
    });
    // This comparison is exact, unlike matches: shapes "dne" and "dnn" count as different layouts
    // here, so both are kept.
    if (same != m_entries.end())
        m_entries.erase(same);
    m_entries.insert(m_entries.begin(), std::move(entry));
    // New entries go first, so trimming to kMaxMappings drops the oldest entries at the end.
    if (m_entries.size() > static_cast<std::size_t>(kMaxMappings))
        m_entries.resize(static_cast<std::size_t>(kMaxMappings));
    return save();
}

int CsvMappingMemory::forget(const CsvDataSet& dataSet) {
    reload();
    const CsvLayoutSignature signature = CsvLayoutSignature::of(dataSet);
    // Uses the loose match, so one call can forget several entries.
    const auto kept = std::remove_if(m_entries.begin(), m_entries.end(),
                                     [&](const auto& e) { return e.signature.matches(signature); });
    const auto forgotten = static_cast<int>(m_entries.end() - kept);
    if (forgotten == 0)
        return 0;
    m_entries.erase(kept, m_entries.end());
    // Returns 0 without writing when nothing matched. Returns -1 when the save fails, although the
    // entries are already gone from memory.
    return save() ? forgotten : -1;
}

std::vector<RememberedCsvMapping> CsvMappingMemory::parse(QByteArrayView content) {
    std::vector<RememberedCsvMapping> entries;
    // Invalid JSON gives an empty document, whose object has no mappings array, so nothing is
    // loaded.
    const QJsonDocument document = QJsonDocument::fromJson(content.toByteArray());
    const QJsonValue list = document.object().value(QLatin1String("mappings"));
    if (!list.isArray())
        return entries;
    for (const QJsonValue& item : list.toArray()) {
        // Only accepted entries count toward kMaxMappings. A bad item is skipped rather than
        // failing the whole file.
        if (entries.size() >= static_cast<std::size_t>(kMaxMappings))
            break;
        if (!item.isObject())
            continue;
        if (auto entry = entryOf(item.toObject()))
            entries.push_back(std::move(*entry));
    }
    return entries;
}

QByteArray CsvMappingMemory::serialize(const std::vector<RememberedCsvMapping>& entries) {
    QJsonArray list;
    for (const RememberedCsvMapping& entry : entries)
        list.append(objectOf(entry));
    QJsonObject root;
    root.insert(QLatin1String("mappings"), list);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

} // namespace quillory
