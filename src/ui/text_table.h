#pragma once
// A window's own texts by id: each id knows where its text goes. The English text is set when
// the entry is added; a translation replaces it later through Apply.

#include <QString>
#include <functional>
#include <unordered_map>

namespace quillory::ui {

class TTextTable {
public:
    using TSetter = std::function<void(const QString&)>;

    void Add(quint16 id, const char* english, TSetter set) {
        set(QString::fromUtf8(english));
        FSetters[id] = std::move(set);
    }
    // False for an id this window does not use.
    bool Apply(quint16 id, const QString& value) const {
        const auto it = FSetters.find(id);
        if (it == FSetters.end())
            return false;
        it->second(value);
        return true;
    }

private:
    std::unordered_map<quint16, TSetter> FSetters;
};

} // namespace quillory::ui
