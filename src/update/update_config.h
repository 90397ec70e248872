#pragma once
// Where a check looks and what it trusts: the version text of this program, the addresses of
// the update server, the release key, and the program the update replaces.

#include <QString>
#include <chrono>

namespace quillory {

class SettingsStore;

// The file name of the release archive; the program inside it has the archive's base name.
inline constexpr char kSetupFileName[] = "quillory.zip";
// The maker's web site: the download page lives below it.
inline constexpr char kWebSiteAddress[] = "https://quillory.app/";

// The file version as four numbers ("0.1.0" gives "0.1.0.0"), followed by "-" and the origin
// text when "origin.txt" in programFolder has a non-empty first line (cut to 50 characters,
// trimmed).
QString versionText(const QString& fileVersion, const QString& programFolder);

struct UpdateConfig {
    QString versionText;
    QString serverAddress; // base address of the update server, ending in "/"
    bool allowPlainHttp = false;
    QString publicKey;        // base64 DER of the release key
    QString installedProgram; // the program file the update replaces
    QString tempFolder;       // the user's temporary folder
    std::chrono::milliseconds readTimeout{15000};

    QString informationAddress() const;
    QString downloadAddress() const;
    QString downloadPageAddress() const;
};

// This program's configuration: the settings, its own file and version, the temporary folder.
UpdateConfig updateConfig(const SettingsStore& settings);

} // namespace quillory
