/*
 * Gives path-addressed access to the same INI file. Reads come from the in-memory copy m_ini, and
 * each write is applied to that copy at once and also kept as a closure in m_pending. flush
 * replays the pending closures onto a fresh read of the disk file, saves it and adopts the result;
 * reload replays them onto a fresh read without saving. assignFile flushes the old file before
 * binding a new one, and the destructor flushes what is left.
 */
#include "app/settings_tree.h"

namespace quillory {

std::optional<std::pair<QString, QString>> splitSettingsPath(const QString& path) {
    const qsizetype slash = path.lastIndexOf(u'\\');
    // slash <= 0 rejects a path with no backslash or only a leading one, and the second test
    // rejects a trailing one. "a\b\key" gives "a\b" and "key", while "key", "\key" and "a\" give
    // nothing.
    if (slash <= 0 || slash + 1 >= path.size())
        return std::nullopt;
    return std::pair{path.first(slash), path.sliced(slash + 1)};
}

SettingsTree::~SettingsTree() {
    flush();
}

bool SettingsTree::assignFile(const QString& fileName) {
    flush();
    // Edits that the flush above could not write are dropped here rather than replayed onto the
    // new file.
    m_pending.clear();
    m_fileName = fileName;
    return reload();
}

QString SettingsTree::readString(const QString& path, const QString& value) const {
    const auto parts = splitSettingsPath(path);
    if (!m_ini || !parts)
        return value;
    return m_ini->value(parts->first, parts->second).value_or(value);
}

int SettingsTree::readInteger(const QString& path, int value) const {
    const auto parts = splitSettingsPath(path);
    if (!m_ini || !parts)
        return value;
    const std::optional<QString> text = m_ini->value(parts->first, parts->second);
    return text ? parseIniInteger(*text).value_or(value) : value;
}

bool SettingsTree::valueStored(const QString& path) const {
    const auto parts = splitSettingsPath(path);
    return m_ini && parts && m_ini->hasValue(parts->first, parts->second);
}

QStringList SettingsTree::sectionNames() const {
    return m_ini ? m_ini->sectionNames() : QStringList();
}

bool SettingsTree::apply(Edit edit) {
    if (!m_ini)
        return false;
    edit(*m_ini);
    // The edit is kept after being applied so that flush and reload can replay it on a newer copy.
    // The lambdas capture by value because they run after the caller returns.
    m_pending.push_back(std::move(edit));
    return true;
}

bool SettingsTree::writeString(const QString& path, const QString& value) {
    const auto parts = splitSettingsPath(path);
    if (!parts || !isStorableName(parts->first) || !isStorableName(parts->second) ||
        !isStorableValue(value))
        return false;
    return apply([section = parts->first, key = parts->second, value](IniDocument& ini) {
        ini.setValue(section, key, value);
    });
}

bool SettingsTree::writeInteger(const QString& path, int value) {
    return writeString(path, QString::number(value));
}

bool SettingsTree::eraseSection(const QString& section) {
    return apply([section](IniDocument& ini) { ini.removeSection(section); });
}

bool SettingsTree::flush() {
    // Nothing pending counts as success, even when no file is bound.
    if (m_pending.empty())
        return true;
    if (m_fileName.isEmpty())
        return false;
    IniDocument disk;
    if (disk.load(m_fileName) == IniDocument::LoadStatus::Unreadable)
        return false;
    for (const Edit& edit : m_pending)
        edit(disk);
    // On any failure m_pending and m_ini stay as they were, so a later flush retries the same
    // edits.
    if (!disk.save(m_fileName))
        return false;
    m_ini = std::move(disk);
    m_pending.clear();
    return true;
}

bool SettingsTree::reload() {
    if (m_fileName.isEmpty())
        return false;
    IniDocument disk;
    if (disk.load(m_fileName) == IniDocument::LoadStatus::Unreadable) {
        // With an unreadable file m_ini is dropped: reads give defaults and apply refuses writes,
        // while m_pending is kept.
        m_ini.reset();
        return false;
    }
    for (const Edit& edit : m_pending)
        edit(disk);
    m_ini = std::move(disk);
    return true;
}

} // namespace quillory
