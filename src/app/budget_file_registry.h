#pragma once
// The registry of budget files: every file the user keeps, each under an alias, one of them
// perhaps the default that opens at start-up. Stored in the settings file: the list in the
// structured store, the default in the key "DB" of the key store.

#include "app/prompter.h"
#include "model/budget_file_entry.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace quillory {

class SettingsStore;
class SettingsTree;

// The ordered list of registered files; it owns its entries, whose addresses stay valid until
// they are removed. Duplicate aliases and file names are not prevented here.
class BudgetFileEntries {
public:
    int count() const { return static_cast<int>(m_items.size()); }
    // The entry at index; nullptr outside the list.
    BudgetFileEntry* items(int index) const;
    // -1 when file is not an entry of this list.
    int indexOf(const BudgetFileEntry* file) const;
    BudgetFileEntry* add(const QString& fileName, const QString& alias);
    bool remove(const BudgetFileEntry* file);
    void clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<BudgetFileEntry>> m_items;
};

class BudgetFileRegistry {
public:
    // Creates an empty budget file: the session passes its createDataBaseFile, which asks the
    // user about a failure. The registry itself knows no file format; without one, no file is made.
    using FileCreator = std::function<bool(const QString& fileName)>;

    // dataFolder receives new budget files (with or without a trailing separator).
    BudgetFileRegistry(SettingsStore& storage, SettingsTree& formStorage, IPrompter& prompter,
                       QString dataFolder);
    BudgetFileRegistry(const BudgetFileRegistry&) = delete;
    BudgetFileRegistry& operator=(const BudgetFileRegistry&) = delete;

    void setFileCreator(FileCreator creator) { m_creator = std::move(creator); }
    const QString& dataFolder() const { return m_dataFolder; }

    // Replaces the list by the stored registry; always true.
    bool loadBudgetFiles();
    // Writes the list to the settings file. False when the file cannot be written or an entry
    // cannot be stored (a line break in its name); then the stored registry is unchanged.
    bool saveBudgetFiles();

    BudgetFileEntries& budgetFileList() { return m_budgetFiles; }
    BudgetFileEntry* budgetFileByIndex(int index) const { return m_budgetFiles.items(index); }
    // The first entry, in list order and skipping skipB, whose alias or file name equals the one
    // given exactly, letter case included.
    BudgetFileEntry* budgetFileByAlias(const QString& alias,
                                       const BudgetFileEntry* skipB = nullptr) const;
    BudgetFileEntry* budgetFileByFileName(const QString& fileName,
                                          const BudgetFileEntry* skipB = nullptr) const;
    // Whether an entry other than B has that alias or file name.
    bool isBudgetFileAliasExists(const QString& alias, const BudgetFileEntry* b) const;
    bool isBudgetFileFileNameExists(const QString& fileName, const BudgetFileEntry* b) const;

    // The value of "DB", empty when absent; also kept in currentDefaultFileName.
    QString defaultBudgetFileName();
    // "DB" = B's file name, or removed when B is nullptr; false when it could not be written.
    bool setDefaultBudgetFileName(const BudgetFileEntry* b);
    bool isBudgetFileDefault(const BudgetFileEntry* b);
    const QString& currentDefaultFileName() const { return m_currentDefaultFileName; }

    // A path in the data folder for a new budget file: quillory.qlyf, quillory2.qlyf, ... the
    // first whose .qlyf and .mdb are both free, or the first name at once with grabExistingOne.
    // Creates the data folder when missing.
    QString newBudgetFileName(bool grabExistingOne) const;
    // "My Finances", or "My Finances 2", "My Finances 3", ... when taken.
    QString newBudgetAlias() const;

    // The file to open at start-up: the default when it exists (registered first when it is
    // not), else the choice of the budget file manager when two or more files are registered
    // (nullptr when the user closes it), else a new budget file in the data folder, registered
    // and made the default. Exceptions of the file creator pass through.
    BudgetFileEntry* budgetFileToLoad();

    // --- changes made by the dialogs and the data module ---
    // Appends an entry; the caller saves the registry.
    BudgetFileEntry* addBudgetFile(const QString& fileName, const QString& alias);
    // Removes and frees B; when B is the current file there is no current file any more.
    bool removeBudgetFile(const BudgetFileEntry* b);
    // The registered file that is open; nullptr for none.
    BudgetFileEntry* currentBudgetFile() const { return m_currentBudgetFile; }
    // B must be an entry of the list, or nullptr; false otherwise, changing nothing.
    bool setCurrentBudgetFile(BudgetFileEntry* b);

private:
    SettingsStore& m_storage;
    SettingsTree& m_formStorage;
    IPrompter& m_prompter;
    QString m_dataFolder;
    FileCreator m_creator;
    BudgetFileEntries m_budgetFiles;
    BudgetFileEntry* m_currentBudgetFile = nullptr; // an entry of m_budgetFiles
    QString m_currentDefaultFileName;
};

} // namespace quillory
