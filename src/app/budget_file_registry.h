#pragma once
// The registry of budget files: every file the user keeps, each under an alias, one of them
// perhaps the default that opens at start-up. Stored in the settings file: the list in the
// structured store, the default in the key "DB" of the key store.

#include "app/prompter.h"
#include "db/business_model.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace quillory {

class TStorage;
class TFormStorage;

// The ordered list of registered files; it owns its entries, whose addresses stay valid until
// they are removed. Duplicate aliases and file names are not prevented here.
class TBudgetFiles {
public:
    int Count() const { return static_cast<int>(FItems.size()); }
    // The entry at index; nullptr outside the list.
    TBudgetFile* Items(int index) const;
    // -1 when file is not an entry of this list.
    int IndexOf(const TBudgetFile* file) const;
    TBudgetFile* Add(const QString& fileName, const QString& alias);
    bool Remove(const TBudgetFile* file);
    void Clear() { FItems.clear(); }

private:
    std::vector<std::unique_ptr<TBudgetFile>> FItems;
};

class TBudgetFileRegistry {
public:
    // Creates an empty budget file; the data module passes its CreateDataBaseFile, which asks
    // the user about a failure. Without one, CreateBudgetFile is used.
    using TFileCreator = std::function<bool(const QString& fileName)>;

    // dataFolder receives new budget files (with or without a trailing separator).
    TBudgetFileRegistry(TStorage& storage, TFormStorage& formStorage, IPrompter& prompter,
                        QString dataFolder);
    TBudgetFileRegistry(const TBudgetFileRegistry&) = delete;
    TBudgetFileRegistry& operator=(const TBudgetFileRegistry&) = delete;

    void SetFileCreator(TFileCreator creator) { FCreator = std::move(creator); }
    const QString& DataFolder() const { return FDataFolder; }

    // Replaces the list by the stored registry; always true.
    bool LoadBudgetFiles();
    // Writes the list to the settings file. False when the file cannot be written or an entry
    // cannot be stored (a line break in its name); then the stored registry is unchanged.
    bool SaveBudgetFiles();

    TBudgetFiles& GetBudgetFileList() { return FBudgetFiles; }
    TBudgetFile* GetBudgetFileByIndex(int index) const { return FBudgetFiles.Items(index); }
    // The first entry, in list order and skipping skipB, whose alias or file name equals the one
    // given exactly, letter case included.
    TBudgetFile* GetBudgetFileByAlias(const QString& aAlias,
                                      const TBudgetFile* skipB = nullptr) const;
    TBudgetFile* GetBudgetFileByFileName(const QString& aFileName,
                                         const TBudgetFile* skipB = nullptr) const;
    // Whether an entry other than B has that alias or file name.
    bool IsBudgetFileAliasExists(const QString& aAlias, const TBudgetFile* B) const;
    bool IsBudgetFileFileNameExists(const QString& aFileName, const TBudgetFile* B) const;

    // The value of "DB", empty when absent; also kept in CurrentDefaultFileName.
    QString GetDefaultBudgetFileName();
    // "DB" = B's file name, or removed when B is nullptr; false when it could not be written.
    bool SetDefaultBudgetFileName(const TBudgetFile* B);
    bool IsBudgetFileDefault(const TBudgetFile* B);
    const QString& CurrentDefaultFileName() const { return FCurrentDefaultFileName; }

    // A path in the data folder for a new budget file: quillory.qlyf, quillory2.qlyf, ... the
    // first whose .qlyf and .mdb are both free, or the first name at once with GrabExistingOne.
    // Creates the data folder when missing.
    QString GetNewBudgetFileName(bool GrabExistingOne) const;
    // "My Finances", or "My Finances 2", "My Finances 3", ... when taken.
    QString GetNewBudgetAlias() const;

    // The file to open at start-up: the default when it exists (registered first when it is
    // not), else the choice of the budget file manager when two or more files are registered
    // (nullptr when the user closes it), else a new budget file in the data folder, registered
    // and made the default. Exceptions of the file creator pass through.
    TBudgetFile* GetBudgetFileToLoad();

    // --- changes made by the dialogs and the data module ---
    // Appends an entry; the caller saves the registry.
    TBudgetFile* AddBudgetFile(const QString& fileName, const QString& alias);
    // Removes and frees B; when B is the current file there is no current file any more.
    bool RemoveBudgetFile(const TBudgetFile* B);
    // The registered file that is open; nullptr for none.
    TBudgetFile* CurrentBudgetFile() const { return FCurrentBudgetFile; }
    // B must be an entry of the list, or nullptr; false otherwise, changing nothing.
    bool SetCurrentBudgetFile(TBudgetFile* B);

private:
    TStorage& FStorage;
    TFormStorage& FFormStorage;
    IPrompter& FPrompter;
    QString FDataFolder;
    TFileCreator FCreator;
    TBudgetFiles FBudgetFiles;
    TBudgetFile* FCurrentBudgetFile = nullptr; // an entry of FBudgetFiles
    QString FCurrentDefaultFileName;
};

} // namespace quillory
