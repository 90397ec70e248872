/*
 * Keeps the list of known budget files in numbered sections of one settings store and the default
 * file's path in another. Every load and save flushes one store and reloads the other first, so
 * neither works from a stale copy of what the other wrote. BudgetFileEntries owns the entries
 * through unique_ptr; a pointer handed out stays valid until its entry is removed or the list is
 * reloaded. m_currentBudgetFile points into that list and is cleared or matched again whenever
 * that happens. At start, budgetFileToLoad takes the default file if it exists, otherwise lets the
 * user choose among several entries, otherwise registers the first standard file name.
 */
#include "app/budget_file_registry.h"

#include "app/app_folders.h"
#include "app/settings_keys.h"
#include "app/settings_store.h"
#include "app/settings_tree.h"
#include "i18n/texts.h"

#include <QFileInfo>
#include <set>

namespace quillory {

namespace {

// The entry number of a section named "BudgetFile\" + n, written as the program writes it.
std::optional<int> entryNumber(const QString& section) {
    static const QString prefix = keyNamePrefix(keys::kBudgetFileName);
    if (!section.startsWith(prefix, Qt::CaseInsensitive))
        return std::nullopt;
    const QString digits = section.sliced(prefix.size());
    bool ok = false;
    const int n = digits.toInt(&ok);
    // The round trip through QString::number gives each number one spelling: "07", "+7" and "-1"
    // are all refused.
    if (!ok || n < 0 || digits != QString::number(n))
        return std::nullopt;
    return n;
}

QString numberedName(const QString& folder, int i) {
    // For the folder ".../Quillory/", 1 gives ".../Quillory/quillory" and 2 gives
    // ".../Quillory/quillory2".
    return folder + QStringLiteral("quillory") + (i == 1 ? QString() : QString::number(i));
}

} // namespace

BudgetFileEntry* BudgetFileEntries::items(int index) const {
    // An index out of range gives null instead of reading past the vector.
    if (index < 0 || index >= count())
        return nullptr;
    return m_items[static_cast<std::size_t>(index)].get();
}

int BudgetFileEntries::indexOf(const BudgetFileEntry* file) const {
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        if (m_items[i].get() == file)
            return static_cast<int>(i);
    }
    return -1;
}

// No duplicate check is made here.
BudgetFileEntry* BudgetFileEntries::add(const QString& fileName, const QString& alias) {
    m_items.push_back(std::make_unique<BudgetFileEntry>(BudgetFileEntry{fileName, alias}));
    return m_items.back().get();
}

bool BudgetFileEntries::remove(const BudgetFileEntry* file) {
    const int index = indexOf(file);
    if (index < 0)
        return false;
    // The entry is destroyed here, so any pointer to it is invalid from now on.
    m_items.erase(m_items.begin() + index);
    return true;
}

BudgetFileRegistry::BudgetFileRegistry(SettingsStore& storage, SettingsTree& formStorage,
                                       IPrompter& prompter, QString dataFolder)
    : m_storage(storage), m_formStorage(formStorage), m_prompter(prompter),
      m_dataFolder(std::move(dataFolder)) {
    // The trailing '/' lets numberedName join the folder and the file name directly.
    if (!m_dataFolder.isEmpty() && !m_dataFolder.endsWith(u'/'))
        m_dataFolder += u'/';
}

bool BudgetFileRegistry::loadBudgetFiles() {
    // The previous entry is copied by value because clear() destroys the entry that the pointer
    // refers to.
    const BudgetFileEntry previous = m_currentBudgetFile ? *m_currentBudgetFile : BudgetFileEntry{};
    m_currentBudgetFile = nullptr;
    m_budgetFiles.clear();
    m_storage.flush();
    m_formStorage.reload(); // the registry as the key store left the file

    const int count = m_formStorage.readInteger(keyName(keys::kDbFilesCount), 0);
    // The sections that are there, not 0..Count-1: a damaged count must not cost a hang. Section
    // names are matched without regard to case, so an entry's keys reach its section however
    // its letters are written.
    std::set<int> numbers;
    for (const QString& section : m_formStorage.sectionNames()) {
        const std::optional<int> n = entryNumber(section);
        // With count 3 and sections 0, 2 and 5, only 0 and 2 are read. The set sorts the numbers
        // and merges sections that differ only in case.
        if (n && *n < count)
            numbers.insert(*n);
    }
    for (const int n : numbers) {
        const QString part = QString::number(n);
        const QString fileName = m_formStorage.readString(keyName(keys::kBudgetFileName, part), {});
        // A gap left by a skipped entry is closed on the next save, which numbers the entries from
        // 0 again.
        if (fileName.isEmpty())
            continue;
        const QString alias = m_formStorage.readString(keyName(keys::kBudgetFileAlias, part),
                                                       defaultText(keys::kBudgetFileAlias, part));
        BudgetFileEntry* entry = m_budgetFiles.add(fileName, alias);
        // The current entry is matched again by file name and alias together; the first entry that
        // matches both wins.
        if (!m_currentBudgetFile && !previous.fileName.isEmpty() &&
            entry->fileName == previous.fileName && entry->alias == previous.alias)
            m_currentBudgetFile = entry;
    }
    return true;
}

bool BudgetFileRegistry::saveBudgetFiles() {
    for (int i = 0; i < m_budgetFiles.count(); ++i) {
        const BudgetFileEntry* entry = m_budgetFiles.items(i);
        // An entry that cannot be stored makes the save fail before anything is written, so the
        // stored list stays as it was.
        if (!isStorableValue(entry->fileName) || !isStorableValue(entry->alias))
            return false;
    }
    m_storage.flush();
    m_formStorage.reload();

    const int count = m_budgetFiles.count();
    // Each write comes before "&& ok", so it is still attempted after an earlier write has failed.
    bool ok = m_formStorage.writeInteger(keyName(keys::kDbFilesCount), count);
    for (int n = 0; n < count; ++n) {
        const BudgetFileEntry* entry = m_budgetFiles.items(n);
        const QString part = QString::number(n);
        // A path is stored whole: a cut one would name another file.
        ok = m_formStorage.writeString(keyName(keys::kBudgetFileName, part), entry->fileName) && ok;
        ok = m_formStorage.writeString(keyName(keys::kBudgetFileAlias, part),
                                       cutUtf8(entry->alias)) &&
             ok;
    }
    // Entries of an earlier, longer list would never be read again.
    for (const QString& section : m_formStorage.sectionNames()) {
        const std::optional<int> n = entryNumber(section);
        if (n && *n >= count)
            m_formStorage.eraseSection(section);
    }

    // Both stores have been written by now; the key store reloads to see the new list.
    ok = m_formStorage.flush() && ok;
    m_storage.reload();
    return ok;
}

BudgetFileEntry* BudgetFileRegistry::budgetFileByAlias(const QString& alias,
                                                       const BudgetFileEntry* skipB) const {
    for (int i = 0; i < m_budgetFiles.count(); ++i) {
        BudgetFileEntry* entry = m_budgetFiles.items(i);
        if (entry != skipB && entry->alias == alias)
            return entry;
    }
    return nullptr;
}

BudgetFileEntry* BudgetFileRegistry::budgetFileByFileName(const QString& fileName,
                                                          const BudgetFileEntry* skipB) const {
    for (int i = 0; i < m_budgetFiles.count(); ++i) {
        BudgetFileEntry* entry = m_budgetFiles.items(i);
        if (entry != skipB && entry->fileName == fileName)
            return entry;
    }
    return nullptr;
}

bool BudgetFileRegistry::isBudgetFileAliasExists(const QString& alias,
                                                 const BudgetFileEntry* b) const {
    return budgetFileByAlias(alias, b) != nullptr;
}

bool BudgetFileRegistry::isBudgetFileFileNameExists(const QString& fileName,
                                                    const BudgetFileEntry* b) const {
    return budgetFileByFileName(fileName, b) != nullptr;
}

QString BudgetFileRegistry::defaultBudgetFileName() {
    // The default is read from the store on every call; the member only keeps the last value read.
    m_currentDefaultFileName = m_storage.readString(keyName(keys::kDb), {});
    return m_currentDefaultFileName;
}

bool BudgetFileRegistry::setDefaultBudgetFileName(const BudgetFileEntry* b) {
    // A null entry deletes the default key instead of writing it.
    const bool ok = b ? m_storage.writeString(keyName(keys::kDb), b->fileName)
                      : m_storage.deleteValue(keyName(keys::kDb));
    defaultBudgetFileName();
    return ok;
}

bool BudgetFileRegistry::isBudgetFileDefault(const BudgetFileEntry* b) {
    // The default is read again each time and compared exactly, letter case included.
    return b && b->fileName == defaultBudgetFileName();
}

QString BudgetFileRegistry::newBudgetFileName(bool grabExistingOne) const {
    ensureFolder(m_dataFolder);
    int i = 1;
    // Without a free name the loop ends on 1000, a name that was not tried.
    for (; i <= 999; ++i) {
        // When grabExistingOne is set, the loop stops at 1, so the name is always quillory.qlyf,
        // whether or not that file exists.
        if (grabExistingOne)
            break;
        const QString candidate = numberedName(m_dataFolder, i);
        // A name counts as free only when neither a .qlyf nor a .mdb file of that name exists.
        if (!QFileInfo::exists(candidate + QStringLiteral(".qlyf")) &&
            !QFileInfo::exists(candidate + QStringLiteral(".mdb")))
            break;
    }
    return numberedName(m_dataFolder, i) + QStringLiteral(".qlyf");
}

QString BudgetFileRegistry::newBudgetAlias() const {
    const QString base = tdmText(30018, "My Finances");
    int i = 1;
    // One pass: an entry is compared only with the candidate of its turn.
    for (int n = 0; n < m_budgetFiles.count(); ++n) {
        const QString candidate = i == 1 ? base : base + u' ' + QString::number(i);
        // For entries "My Finances" and then "My Finances 2", i goes from 1 to 3 and the result is
        // "My Finances 3".
        if (m_budgetFiles.items(n)->alias == candidate)
            ++i;
    }
    return i == 1 ? base : base + u' ' + QString::number(i);
}

BudgetFileEntry* BudgetFileRegistry::budgetFileToLoad() {
    const QString defaultFile = defaultBudgetFileName();
    loadBudgetFiles();

    // The default is used only if it exists as a regular file; otherwise the next cases are tried.
    if (!defaultFile.isEmpty() && QFileInfo(defaultFile).isFile()) {
        BudgetFileEntry* entry = budgetFileByFileName(defaultFile);
        if (!entry) {
            // A default file that is not in the list is added under a new alias and saved at once.
            entry = m_budgetFiles.add(defaultFile, newBudgetAlias());
            saveBudgetFiles();
        }
        return entry;
    }

    if (m_budgetFiles.count() >= 2) {
        BudgetFileEntry* chosen = m_prompter.chooseBudgetFile(*this, nullptr);
        // Only an entry of this list is accepted; anything else from the prompter, null included,
        // gives null.
        return m_budgetFiles.indexOf(chosen) >= 0 ? chosen : nullptr;
    }

    // With no entries or one, the standard first name is taken. m_creator, when set, makes that
    // file if it does not exist yet; the entry is then added, saved and made the default.
    const QString fileName = newBudgetFileName(true);
    const QString alias = newBudgetAlias();
    if (!QFileInfo::exists(fileName)) {
        if (m_creator)
            m_creator(fileName);
    }
    BudgetFileEntry* entry = m_budgetFiles.add(fileName, alias);
    saveBudgetFiles();
    setDefaultBudgetFileName(entry);
    return entry;
}

BudgetFileEntry* BudgetFileRegistry::addBudgetFile(const QString& fileName, const QString& alias) {
    // The entry is only added in memory; saveBudgetFiles stores it.
    return m_budgetFiles.add(fileName, alias);
}

bool BudgetFileRegistry::removeBudgetFile(const BudgetFileEntry* b) {
    if (m_budgetFiles.indexOf(b) < 0)
        return false;
    // The current pointer is cleared before the entry is destroyed, so it never points at a
    // removed entry.
    if (m_currentBudgetFile == b)
        m_currentBudgetFile = nullptr;
    return m_budgetFiles.remove(b);
}

bool BudgetFileRegistry::setCurrentBudgetFile(BudgetFileEntry* b) {
    // Null is allowed and clears the current entry; a pointer that is not in this list is refused.
    if (b && m_budgetFiles.indexOf(b) < 0)
        return false;
    m_currentBudgetFile = b;
    return true;
}

} // namespace quillory
