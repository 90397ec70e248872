#pragma once
// The texts of the update check and its dialog, by id of their language file section.

#include "i18n/texts.h"

namespace quillory {

// Users' language files hold this section name.
inline constexpr char kUpdateSection[] = "TfmSelfUpdate";

inline QString updateText(int id, const char* english) {
    static const QString section = QString::fromLatin1(kUpdateSection);
    return i18n::text(section, id, english);
}

} // namespace quillory
