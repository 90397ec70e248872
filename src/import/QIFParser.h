#pragma once
// The Quicken Interchange Format reader: bank, card, cash and investment sections, splits,
// account headers, category lists, securities and memorized transactions.

#include "import/ParsedTransaction.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace quillory {

class TQIFParser {
public:
    // One line taken apart: !Type:Bank gives Tag "!", SubTag "Type", Value "Bank".
    struct TagValue {
        QString Tag;
        QString SubTag;
        QString Value;
        QString FullValue; // everything after the tag, colons included
    };
    static TagValue SplitQIFLine(QStringView line);

    // Reads the lines of a QIF file and hands every finished transaction to ViewCallback, in
    // file order; returns how many were recorded (memorized ones included). LoadCallback hears
    // lmStart, lmProgress before every line (false stops the run) and lmFinished last, also
    // after a stop. aDateFormat ("m/d/y" or "d/m/y") is the day/month order of the file; it
    // also becomes the preferred order of date recognition. Every account gets aCurrency and
    // the name part of filename. The accounts that hold transactions go to accounts when it is
    // given and are destroyed otherwise; delivered transactions live on in the receiver's hands.
    // The category, memorized and reset callbacks may be empty.
    static int ParseStrings(const QStringList& list, const QString& filename,
                            const TLoadCallback& LoadCallback,
                            const TImportItemCallback& ViewCallback,
                            const TImportCategoryItemCallback& ViewCategoryCallback = {},
                            const TImportMemorizedItemCallback& ViewMemorizedCallback = {},
                            const TImportResetCallback& ResetCallback = {},
                            const QString& aDateFormat = QStringLiteral("m/d/y"),
                            const QString& aCurrency = {}, TParsedAccounts* accounts = nullptr);

    // Reads the file (UTF-8, or Latin-1 when it is not valid UTF-8) and parses its lines as
    // ParseStrings does; -1 when the file cannot be read.
    static int ParseFile(const QString& filename, const TLoadCallback& LoadCallback,
                         const TImportItemCallback& ViewCallback,
                         const QString& aDateFormat = QStringLiteral("m/d/y"),
                         TParsedAccounts* accounts = nullptr);

    // The lines of a file's text: line ends LF, CRLF or CR.
    static QStringList SplitLines(QStringView text);
};

} // namespace quillory
