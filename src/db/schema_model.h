#pragma once
// The declared shape of a budget file: tables, their columns and their indexes.

#include <QString>
#include <memory>
#include <vector>

namespace quillory {

enum class ColumnType {
    Unknown = 0,
    AutoNumber = 1,
    LongInteger = 2,
    Byte = 3,
    Number = 4,
    Currency = 5,
    String = 6,
    DateTime = 7,
};

struct FieldDescription {
    QString name;
    ColumnType fieldType = ColumnType::Unknown;
    int size = 0; // characters, for String
    int decimals = 0;
};

struct IndexDescription {
    QString name;
    QString definition; // the indexed columns, joined by ","
};

// Ordered, name-keyed (ignoring case) list of values.
template <typename t> class NamedList {
public:
    void append(t item) { m_items.push_back(std::move(item)); }
    int count() const { return static_cast<int>(m_items.size()); }
    const t& operator[](int i) const { return m_items.at(static_cast<std::size_t>(i)); }
    t& operator[](int i) { return m_items.at(static_cast<std::size_t>(i)); }
    const t* find(const QString& name) const {
        for (const t& item : m_items)
            if (item.name.compare(name, Qt::CaseInsensitive) == 0)
                return &item;
        return nullptr;
    }
    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    std::vector<t> m_items;
};

struct TableStructure {
    QString name;
    NamedList<FieldDescription> fields;
    NamedList<IndexDescription> indexes;

    // Names and definitions are lower-cased on the way in.
    void addField(const QString& name, ColumnType fieldType, int size = 0, int decimals = 0);
    void addIndex(const QString& name, const QString& definition);
};

class Schema {
public:
    virtual ~Schema() = default;
    void addTable(TableStructure table) { tables.append(std::move(table)); }
    NamedList<TableStructure> tables;
};

} // namespace quillory
