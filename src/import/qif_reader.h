#pragma once
// The Quicken Interchange Format reader: bank, card, cash and investment sections, splits,
// account headers, category lists, securities and memorized transactions.

#include "import/statement.h"

#include <QString>
#include <QStringList>
#include <QStringView>

namespace quillory {

class QifReader {
public:
    // One line taken apart: !Type:Bank gives Tag "!", subTag "Type", Value "Bank".
    struct TagValue {
        QString tag;
        QString subTag;
        QString value;
        QString fullValue; // everything after the tag, colons included
    };
    static TagValue splitQifLine(QStringView line);

    // Reads the lines of a QIF file and hands every finished transaction to viewCallback, in
    // file order; returns how many were recorded (memorized ones included). loadCallback hears
    // lmStart, lmProgress before every line (false stops the run) and lmFinished last, also
    // after a stop. dateFormat ("m/d/y" or "d/m/y") is the preferred day/month order, which
    // also becomes the preferred order of date recognition; the file's order is the one under
    // which all its dates read (FileDateOrder, decided from the date lines before the records
    // are read), and dateOrder, when given, receives its index (-1: no one order reads them
    // all). A date that reads under no order leaves its transaction without a date (0). Every
    // account gets currency and the name part of filename. The accounts that hold transactions
    // go to accounts when it is given and are destroyed otherwise; delivered transactions live
    // on in the receiver's hands. The category, memorized and reset callbacks may be empty.
    static int parseStrings(const QStringList& list, const QString& filename,
                            const LoadCallback& loadCallback,
                            const ImportItemCallback& viewCallback,
                            const ImportCategoryItemCallback& viewCategoryCallback = {},
                            const ImportMemorizedItemCallback& viewMemorizedCallback = {},
                            const ImportResetCallback& resetCallback = {},
                            const QString& dateFormat = QStringLiteral("m/d/y"),
                            const QString& currency = {}, StatementAccounts* accounts = nullptr,
                            int* dateOrder = nullptr);

    // Reads the file (decoded by the statement rule of text_decoding) and parses its lines as
    // parseStrings does; -1 when the file cannot be read.
    static int parseFile(const QString& filename, const LoadCallback& loadCallback,
                         const ImportItemCallback& viewCallback,
                         const QString& dateFormat = QStringLiteral("m/d/y"),
                         StatementAccounts* accounts = nullptr, int* dateOrder = nullptr);

    // The lines of a file's text: line ends LF, CRLF or CR.
    static QStringList splitLines(QStringView text);
};

} // namespace quillory
