#include "app/budget_file_registry.h"

#include "app/app_folders.h"
#include "app/form_storage.h"
#include "app/settings_helper.h"
#include "app/settings_keys.h"
#include "db/file_operations.h"
#include "i18n/texts.h"

#include <QFileInfo>
#include <map>

namespace quillory {

namespace {

const QString kEntryPrefix = QStringLiteral("BudgetFile\\");

// The entry number of a section named "BudgetFile\" + n, written as the program writes it.
std::optional<int> EntryNumber(const QString& section) {
    if (!section.startsWith(kEntryPrefix, Qt::CaseInsensitive))
        return std::nullopt;
    const QString digits = section.sliced(kEntryPrefix.size());
    bool ok = false;
    const int n = digits.toInt(&ok);
    if (!ok || n < 0 || digits != QString::number(n))
        return std::nullopt;
    return n;
}

QString NumberedName(const QString& folder, int i) {
    return folder + QStringLiteral("quillory") + (i == 1 ? QString() : QString::number(i));
}

} // namespace

TBudgetFile* TBudgetFiles::Items(int index) const {
    if (index < 0 || index >= Count())
        return nullptr;
    return FItems[static_cast<std::size_t>(index)].get();
}

int TBudgetFiles::IndexOf(const TBudgetFile* file) const {
    for (std::size_t i = 0; i < FItems.size(); ++i) {
        if (FItems[i].get() == file)
            return static_cast<int>(i);
    }
    return -1;
}

TBudgetFile* TBudgetFiles::Add(const QString& fileName, const QString& alias) {
    FItems.push_back(std::make_unique<TBudgetFile>(TBudgetFile{fileName, alias}));
    return FItems.back().get();
}

bool TBudgetFiles::Remove(const TBudgetFile* file) {
    const int index = IndexOf(file);
    if (index < 0)
        return false;
    FItems.erase(FItems.begin() + index);
    return true;
}

TBudgetFileRegistry::TBudgetFileRegistry(TStorage& storage, TFormStorage& formStorage,
                                         IPrompter& prompter, QString dataFolder)
    : FStorage(storage), FFormStorage(formStorage), FPrompter(prompter),
      FDataFolder(std::move(dataFolder)) {
    if (!FDataFolder.isEmpty() && !FDataFolder.endsWith(u'/'))
        FDataFolder += u'/';
}

bool TBudgetFileRegistry::LoadBudgetFiles() {
    const TBudgetFile previous = FCurrentBudgetFile ? *FCurrentBudgetFile : TBudgetFile{};
    FCurrentBudgetFile = nullptr;
    FBudgetFiles.Clear();
    FStorage.Flush();
    FFormStorage.Reload(); // the registry as the key store left the file

    const int count = FFormStorage.ReadInteger(KeyName(keys::DBFilesCount), 0);
    // The sections that are there, not 0..Count-1: a damaged count must not cost a hang.
    std::map<int, QString> sections;
    for (const QString& section : FFormStorage.SectionNames()) {
        const std::optional<int> n = EntryNumber(section);
        if (n && *n < count)
            sections.emplace(*n, section);
    }
    for (const auto& [n, section] : sections) {
        const QString fileName =
            FFormStorage.ReadString(section + QStringLiteral("\\FileName"), {});
        if (fileName.isEmpty())
            continue;
        const QString alias = FFormStorage.ReadString(section + QStringLiteral("\\Alias"),
                                                      QStringLiteral("File") + QString::number(n));
        TBudgetFile* entry = FBudgetFiles.Add(fileName, alias);
        if (!FCurrentBudgetFile && !previous.FileName.isEmpty() &&
            entry->FileName == previous.FileName && entry->Alias == previous.Alias)
            FCurrentBudgetFile = entry;
    }
    return true;
}

bool TBudgetFileRegistry::SaveBudgetFiles() {
    for (int i = 0; i < FBudgetFiles.Count(); ++i) {
        const TBudgetFile* entry = FBudgetFiles.Items(i);
        if (!IsStorableValue(entry->FileName) || !IsStorableValue(entry->Alias))
            return false;
    }
    FStorage.Flush();
    FFormStorage.Reload();

    const int count = FBudgetFiles.Count();
    bool ok = FFormStorage.WriteInteger(KeyName(keys::DBFilesCount), count);
    for (int n = 0; n < count; ++n) {
        const TBudgetFile* entry = FBudgetFiles.Items(n);
        const QString part = QString::number(n);
        // A path is stored whole: a cut one would name another file.
        ok = FFormStorage.WriteString(KeyName(keys::BudgetFileName, part), entry->FileName) && ok;
        ok =
            FFormStorage.WriteString(KeyName(keys::BudgetFileAlias, part), CutUtf8(entry->Alias)) &&
            ok;
    }
    // Entries of an earlier, longer list would never be read again.
    for (const QString& section : FFormStorage.SectionNames()) {
        const std::optional<int> n = EntryNumber(section);
        if (n && *n >= count)
            FFormStorage.EraseSection(section);
    }

    ok = FFormStorage.Flush() && ok;
    FStorage.Reload();
    return ok;
}

TBudgetFile* TBudgetFileRegistry::GetBudgetFileByAlias(const QString& aAlias,
                                                       const TBudgetFile* skipB) const {
    for (int i = 0; i < FBudgetFiles.Count(); ++i) {
        TBudgetFile* entry = FBudgetFiles.Items(i);
        if (entry != skipB && entry->Alias == aAlias)
            return entry;
    }
    return nullptr;
}

TBudgetFile* TBudgetFileRegistry::GetBudgetFileByFileName(const QString& aFileName,
                                                          const TBudgetFile* skipB) const {
    for (int i = 0; i < FBudgetFiles.Count(); ++i) {
        TBudgetFile* entry = FBudgetFiles.Items(i);
        if (entry != skipB && entry->FileName == aFileName)
            return entry;
    }
    return nullptr;
}

bool TBudgetFileRegistry::IsBudgetFileAliasExists(const QString& aAlias,
                                                  const TBudgetFile* B) const {
    return GetBudgetFileByAlias(aAlias, B) != nullptr;
}

bool TBudgetFileRegistry::IsBudgetFileFileNameExists(const QString& aFileName,
                                                     const TBudgetFile* B) const {
    return GetBudgetFileByFileName(aFileName, B) != nullptr;
}

QString TBudgetFileRegistry::GetDefaultBudgetFileName() {
    FCurrentDefaultFileName = FStorage.ReadString(KeyName(keys::DB), {});
    return FCurrentDefaultFileName;
}

bool TBudgetFileRegistry::SetDefaultBudgetFileName(const TBudgetFile* B) {
    const bool ok = B ? FStorage.WriteString(KeyName(keys::DB), B->FileName)
                      : FStorage.DeleteValue(KeyName(keys::DB));
    GetDefaultBudgetFileName();
    return ok;
}

bool TBudgetFileRegistry::IsBudgetFileDefault(const TBudgetFile* B) {
    return B && B->FileName == GetDefaultBudgetFileName();
}

QString TBudgetFileRegistry::GetNewBudgetFileName(bool GrabExistingOne) const {
    EnsureFolder(FDataFolder);
    int i = 1;
    // Without a free name the loop ends on 1000, a name that was not tried.
    for (; i <= 999; ++i) {
        if (GrabExistingOne)
            break;
        const QString candidate = NumberedName(FDataFolder, i);
        if (!QFileInfo::exists(candidate + QStringLiteral(".qlyf")) &&
            !QFileInfo::exists(candidate + QStringLiteral(".mdb")))
            break;
    }
    return NumberedName(FDataFolder, i) + QStringLiteral(".qlyf");
}

QString TBudgetFileRegistry::GetNewBudgetAlias() const {
    const QString base = i18n::Text(QStringLiteral("TDM"), 30018, "My Finances");
    int i = 1;
    // One pass: an entry is compared only with the candidate of its turn.
    for (int n = 0; n < FBudgetFiles.Count(); ++n) {
        const QString candidate = i == 1 ? base : base + u' ' + QString::number(i);
        if (FBudgetFiles.Items(n)->Alias == candidate)
            ++i;
    }
    return i == 1 ? base : base + u' ' + QString::number(i);
}

TBudgetFile* TBudgetFileRegistry::GetBudgetFileToLoad() {
    const QString defaultFile = GetDefaultBudgetFileName();
    LoadBudgetFiles();

    if (!defaultFile.isEmpty() && QFileInfo(defaultFile).isFile()) {
        TBudgetFile* entry = GetBudgetFileByFileName(defaultFile);
        if (!entry) {
            entry = FBudgetFiles.Add(defaultFile, GetNewBudgetAlias());
            SaveBudgetFiles();
        }
        return entry;
    }

    if (FBudgetFiles.Count() >= 2) {
        TBudgetFile* chosen = FPrompter.ChooseBudgetFile(*this, nullptr);
        return FBudgetFiles.IndexOf(chosen) >= 0 ? chosen : nullptr;
    }

    const QString fileName = GetNewBudgetFileName(true);
    const QString alias = GetNewBudgetAlias();
    if (!QFileInfo::exists(fileName)) {
        if (FCreator)
            FCreator(fileName);
        else
            CreateBudgetFile(fileName);
    }
    TBudgetFile* entry = FBudgetFiles.Add(fileName, alias);
    SaveBudgetFiles();
    SetDefaultBudgetFileName(entry);
    return entry;
}

TBudgetFile* TBudgetFileRegistry::AddBudgetFile(const QString& fileName, const QString& alias) {
    return FBudgetFiles.Add(fileName, alias);
}

bool TBudgetFileRegistry::RemoveBudgetFile(const TBudgetFile* B) {
    if (FBudgetFiles.IndexOf(B) < 0)
        return false;
    if (FCurrentBudgetFile == B)
        FCurrentBudgetFile = nullptr;
    return FBudgetFiles.Remove(B);
}

bool TBudgetFileRegistry::SetCurrentBudgetFile(TBudgetFile* B) {
    if (B && FBudgetFiles.IndexOf(B) < 0)
        return false;
    FCurrentBudgetFile = B;
    return true;
}

} // namespace quillory
