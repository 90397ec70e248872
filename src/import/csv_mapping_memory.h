#pragma once
// The CSV mappings the user confirmed, kept in a file and found again for the next statement of
// the same layout: by its header (column names and separator), or, for a file without a header,
// by its column count and what its columns hold.

#include "import/statement_reader.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>
#include <vector>

namespace quillory {

class CsvDataSet;

// The file next to the settings file that keeps them.
inline constexpr char kCsvMappingsFileName[] = "csv-mappings.json";

// How a statement's layout is known again.
struct CsvLayoutSignature {
    QChar separator;
    bool hasHeader = false;
    QStringList columnNames; // with a header: its names as written (trimmed)
    int columnCount = 0;
    QString shapes; // without a header: csvColumnShapes

    static CsvLayoutSignature of(const CsvDataSet& dataSet);
    // Same header names and separator; without a header, same separator and column count and
    // no column that holds dates in one file and amounts or text in the other.
    bool matches(const CsvLayoutSignature& other) const;
};

struct RememberedCsvMapping {
    CsvLayoutSignature signature;
    CsvMapping mapping;
};

class CsvMappingMemory {
public:
    // At most this many layouts are kept; the one used longest ago goes first.
    static constexpr int kMaxMappings = 100;

    // fileName: where the mappings are kept; empty keeps them for this run only.
    explicit CsvMappingMemory(QString fileName = {});

    const QString& fileName() const { return m_fileName; }

    // The mapping remembered for the file's layout.
    std::optional<CsvMapping> find(const CsvDataSet& dataSet);
    // Remembers mapping for the file's layout (replacing an older one) and writes the file;
    // false when it cannot be written.
    bool remember(const CsvDataSet& dataSet, const CsvMapping& mapping);
    // Forgets the mappings of the file's layout: how many there were, -1 when the file cannot
    // be written.
    int forget(const CsvDataSet& dataSet);

    const std::vector<RememberedCsvMapping>& entries();

    // The file's content: newest first. Anything that is not a well-formed entry is skipped.
    static std::vector<RememberedCsvMapping> parse(QByteArrayView content);
    static QByteArray serialize(const std::vector<RememberedCsvMapping>& entries);

private:
    // Reads the file again, so that a CLI run and the window see each other's mappings.
    void reload();
    bool save();
    std::vector<RememberedCsvMapping>::iterator findEntry(const CsvLayoutSignature& signature);

    QString m_fileName;
    std::vector<RememberedCsvMapping> m_entries;
};

} // namespace quillory
