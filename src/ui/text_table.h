#pragma once
// A window's own texts by id: each id knows where its text goes. The English text is set when
// the entry is added; a translation replaces it later through Apply.

#include <QString>
#include <functional>
#include <unordered_map>

namespace quillory::ui {

class TextTable {
public:
    using Setter = std::function<void(const QString&)>;

    void add(quint16 id, const char* english, Setter set) {
        set(QString::fromUtf8(english));
        m_setters[id] = std::move(set);
    }
    // False for an id this window does not use.
    bool apply(quint16 id, const QString& value) const {
        const auto it = m_setters.find(id);
        if (it == m_setters.end())
            return false;
        it->second(value);
        return true;
    }

private:
    std::unordered_map<quint16, Setter> m_setters;
};

} // namespace quillory::ui
