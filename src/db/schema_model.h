#pragma once
// The declared shape of a budget file: tables, their columns and their indexes.

#include <QString>
#include <memory>
#include <vector>

namespace quillory {

enum class TColumnType {
    ctUnknown = 0,
    ctAutoNumber = 1,
    ctLongInteger = 2,
    ctByte = 3,
    ctNumber = 4,
    ctCurrency = 5,
    ctString = 6,
    ctDateTime = 7,
};

struct TFieldDescription {
    QString Name;
    TColumnType FieldType = TColumnType::ctUnknown;
    int Size = 0; // characters, for ctString
    int Decimals = 0;
};

struct TIndexDescription {
    QString Name;
    QString Definition; // the indexed columns, joined by ","
};

// Ordered, name-keyed (ignoring case) list of values.
template <typename T> class TNamedList {
public:
    void Append(T item) { FItems.push_back(std::move(item)); }
    int Count() const { return static_cast<int>(FItems.size()); }
    const T& operator[](int i) const { return FItems.at(static_cast<std::size_t>(i)); }
    T& operator[](int i) { return FItems.at(static_cast<std::size_t>(i)); }
    const T* Find(const QString& name) const {
        for (const T& item : FItems)
            if (item.Name.compare(name, Qt::CaseInsensitive) == 0)
                return &item;
        return nullptr;
    }
    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    std::vector<T> FItems;
};

struct TTableStructure {
    QString Name;
    TNamedList<TFieldDescription> Fields;
    TNamedList<TIndexDescription> Indexes;

    // Names and definitions are lower-cased on the way in.
    void AddField(const QString& aName, TColumnType aFieldType, int aSize = 0, int aDecimals = 0);
    void AddIndex(const QString& aName, const QString& aDefinition);
};

class TSchema {
public:
    virtual ~TSchema() = default;
    void AddTable(TTableStructure table) { Tables.Append(std::move(table)); }
    TNamedList<TTableStructure> Tables;
};

} // namespace quillory
