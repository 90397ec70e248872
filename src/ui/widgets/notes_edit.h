#pragma once
// The editors' multi-line notes field: four lines high, Tab leaves it, and it holds no more
// characters than the notes column keeps.

#include "model/day_number.h"

#include <QPlainTextEdit>

namespace quillory {

class NotesEdit final : public QPlainTextEdit {
public:
    static constexpr int kMaxLength = 198;

    explicit NotesEdit(QWidget* parent) : QPlainTextEdit(parent) {
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setTabChangesFocus(true);
        setFixedHeight(fontMetrics().lineSpacing() * 4 + 10);
        connect(this, &QPlainTextEdit::textChanged, this, [this] {
            const QString text = toPlainText();
            if (text.size() > kMaxLength) {
                const QSignalBlocker block(this);
                setPlainText(cutText(text, kMaxLength));
                moveCursor(QTextCursor::End);
            }
        });
    }
};

} // namespace quillory
