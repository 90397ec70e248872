#pragma once
// The folders the program keeps its files in. On Linux the application-data folder is the XDG
// configuration folder and the documents folder the XDG documents folder.

#include <QString>

namespace quillory {

// The application-data folder with a trailing separator; empty when the platform has none.
QString applicationDataFolder();

// The data folder: kDataFolderName in the user's documents folder, with a trailing separator.
// It receives new budget files, the default backup folder and the user's language files, so
// its name never changes.
inline constexpr char kDataFolderName[] = "Quillory";
QString dataFolder();

// Creates folder (and its parents) when missing; whether it exists afterwards.
bool ensureFolder(const QString& folder);

} // namespace quillory
