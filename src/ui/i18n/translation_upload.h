#pragma once
// Sends a user's language file to the maker's web site as a multipart form, so that it can be
// included in a later release.

#include <QString>
#include <chrono>

namespace quillory {

struct TranslationUpload {
    QString siteAddress; // the web site's base address; "lib/translate.php" follows it
    QString appName;     // the form's "type"
    QString version;
    QString language;
    QString fileName; // the saved language file
};

struct UploadAnswer {
    bool answered = false; // the server took the form (an HTTP status below 400)
    QString response;      // its answer as text
    QString error;         // why it failed, for the user
};

// The address the form goes to.
QString translationUploadAddress(const QString& siteAddress);
// Posts the form and waits for the answer, at most timeout without progress.
UploadAnswer uploadLanguageFile(const TranslationUpload& upload,
                                std::chrono::milliseconds timeout = std::chrono::seconds(30));

} // namespace quillory
