/*
 * Keeps one process-wide text source and answers lookups from it. When no source is installed, or
 * the source returns a null string, it falls back to the caller's English literal. It also fills
 * "%s"/"%d" placeholders and maps category type codes to core-section texts.
 */
#include "i18n/texts.h"

#include "model/category.h"

namespace quillory::i18n {

namespace {
const ITextSource* gSource = nullptr;
}

void setTextSource(const ITextSource* source) {
    gSource = source;
}

const ITextSource* textSource() {
    return gSource;
}

QString text(const QString& section, int id, const char* english) {
    if (gSource) {
        QString translated = gSource->text(section, id);
        // Only a null result falls through; an empty but non-null translation is returned and
        // replaces the English text.
        if (!translated.isNull())
            return translated;
    }
    return QString::fromUtf8(english);
}

} // namespace quillory::i18n

namespace quillory::i18n {

// Placeholders are filled left to right and the scan resumes after each inserted argument, so "%s
// of %d" with {"a%s", "3"} gives "a%s of 3". Arguments left over once no placeholder remains are
// ignored.
QString formatText(QString text, std::initializer_list<QString> args) {
    qsizetype from = 0;
    for (const QString& arg : args) {
        qsizetype at = -1;
        for (qsizetype i = from; i + 1 < text.size(); ++i) {
            if (text[i] == u'%' && (text[i + 1] == u's' || text[i + 1] == u'd')) {
                at = i;
                break;
            }
        }
        if (at < 0)
            break;
        text.replace(at, 2, arg);
        from = at + arg.size(); // a placeholder inside an argument stays as it is
    }
    return text;
}

} // namespace quillory::i18n

namespace quillory {

QString getCTypeIdName(int ctypeid) {
    switch (ctypeid) {
    case ctExpense:
        return tdmText(30037, "Expense");
    case ctIncome:
        return tdmText(30036, "Income");
    default:
        return {};
    }
}

QString getCTypeIdNameInReport(int ctypeid) {
    switch (ctypeid) {
    case 10:
        return tdmText(30036, "Income");
    case 20:
        return tdmText(30037, "Expense");
    default:
        return {};
    }
}

} // namespace quillory
