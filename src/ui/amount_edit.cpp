/*
 * Implements the amount field and its pop-up calculator. The calculator starts from the field's
 * value and works left to right. An operator key applies the pending operator to the typed entry
 * and then becomes the pending one; = applies it, emits the accumulator and closes. The field
 * opens the calculator on * + - / = and rounds the accepted result to cents. It forgets its
 * pointer once the popup is destroyed, which the delete-on-close attribute makes happen on any
 * close.
 */
#include "ui/amount_edit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <cmath>

namespace quillory {

TCalculatorPopup::TCalculatorPopup(double start, QWidget* parent)
    : QFrame(parent, Qt::Popup), FAccumulator(start) {
    setObjectName(QStringLiteral("calculator"));
    // Closing deletes the popup, and its destroyed signal clears the field's pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    edDisplay = new QLineEdit(this);
    edDisplay->setObjectName(QStringLiteral("edDisplay"));
    edDisplay->setReadOnly(true);
    edDisplay->setAlignment(Qt::AlignRight);
    edDisplay->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(edDisplay, 0, 0, 1, 4);
    // Sixteen keys, four per row below the display: the first row is 7 8 9 /, the last 0 . = +.
    const char* keys = "789/456*123-0.=+";
    for (int i = 0; i < 16; ++i) {
        auto* button = new QToolButton(this);
        const QChar key = QLatin1Char(keys[i]);
        button->setText(key);
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumSize(28, 24);
        connect(button, &QToolButton::clicked, this, [this, key] { Key(key); });
        grid->addWidget(button, 1 + i / 4, i % 4);
    }
    Show();
}

void TCalculatorPopup::Apply() {
    // With no entry typed, the accumulator stays as it is, so 5 followed by + + still shows 5 +.
    if (FEntry.isEmpty())
        return;
    const double entry = FEntry.toDouble();
    switch (FOperation.unicode()) {
    case '+':
        FAccumulator += entry;
        break;
    case '-':
        FAccumulator -= entry;
        break;
    case '*':
        FAccumulator *= entry;
        break;
    case '/':
        // A division by zero keeps the value rather than producing infinity.
        if (entry != 0)
            FAccumulator /= entry;
        break;
    default:
        // With no pending operator, the entry replaces the accumulator, so typing 12 over a start
        // of 5 gives 12.
        FAccumulator = entry;
        break;
    }
    FEntry.clear();
}

void TCalculatorPopup::Key(QChar key) {
    if (key.isDigit()) {
        // At most 15 characters are kept, the point included.
        if (FEntry.size() < 15)
            FEntry += key;
    } else if (key == QLatin1Char('.') || key == QLatin1Char(',')) {
        if (!FEntry.contains(QLatin1Char('.')))
            FEntry += FEntry.isEmpty() ? QStringLiteral("0.") : QStringLiteral(".");
    } else if (QStringLiteral("+-*/").contains(key)) {
        Apply();
        FOperation = key;
    } else if (key == QLatin1Char('=')) {
        Apply();
        FOperation = QChar();
        // Result() calls the member function, so the accumulator is emitted before the popup
        // closes.
        Q_EMIT Accepted(Result());
        close();
        return;
    } else if (key.toUpper() == QLatin1Char('C')) {
        FAccumulator = 0;
        FEntry.clear();
        FOperation = QChar();
    }
    Show();
}

double TCalculatorPopup::Result() const {
    return FAccumulator;
}

QString TCalculatorPopup::Display() const {
    return edDisplay->text();
}

void TCalculatorPopup::Show() {
    // When nothing is being typed, the accumulator is shown in C-locale 'g' format with up to 15
    // significant digits.
    const QString shown = FEntry.isEmpty() ? QLocale::c().toString(FAccumulator, 'g', 15) : FEntry;
    edDisplay->setText(FOperation.isNull() ? shown : shown + QLatin1Char(' ') + FOperation);
}

void TCalculatorPopup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        Key(QLatin1Char('='));
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        // Backspace removes only typed characters; the accumulator itself cannot be edited.
        FEntry.chop(1);
        Show();
        return;
    }
    const QString text = event->text();
    // Any other single-character key goes to Key, where unknown characters only redraw the
    // display.
    if (text.size() == 1)
        Key(text.at(0));
    else
        QFrame::keyPressEvent(event);
}

TAmountEdit::TAmountEdit(double minimum, double maximum, QWidget* parent) : QDoubleSpinBox(parent) {
    setDecimals(2);
    setRange(minimum, maximum);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setKeyboardTracking(true);
}

TCalculatorPopup* TAmountEdit::OpenCalculator(QChar firstKey) {
    // Only one calculator at a time: an open one is closed, and so deleted, first.
    if (FCalculator)
        FCalculator->close();
    FCalculator = new TCalculatorPopup(value(), this);
    connect(FCalculator, &QObject::destroyed, this, [this] { FCalculator = nullptr; });
    connect(FCalculator, &TCalculatorPopup::Accepted, this,
            [this](double result) { setValue(std::round(result * 100) / 100); });
    FCalculator->move(mapToGlobal(QPoint(0, height())));
    FCalculator->show();
    // The first key is fed after the popup shows, so + on a value of 7 opens with 7 + pending.
    if (!firstKey.isNull())
        FCalculator->Key(firstKey);
    return FCalculator;
}

void TAmountEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    if (text.size() == 1 && QStringLiteral("*+-/=").contains(text.at(0))) {
        // "=" only opens the calculator; the operators are its first key.
        OpenCalculator(text.at(0) == QLatin1Char('=') ? QChar() : text.at(0));
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The typed text is committed to the value before EnterPressed, so listeners read the new
        // value.
        interpretText();
        Q_EMIT EnterPressed();
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

} // namespace quillory
