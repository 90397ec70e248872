/*
 * A QDoubleSpinBox with two decimals for amounts, and a popup pocket calculator it opens on the
 * operator keys. The calculator holds an accumulator, a pending operation and the entry being
 * typed. Each operator or "=" folds the entry into the accumulator with the pending operation,
 * strictly left to right, so "2+3*4" gives 20. On "=" the popup emits accepted and closes, which
 * deletes it. AmountEdit tracks the one open popup and takes the accepted result, rounded to
 * cents.
 */
#include "ui/widgets/amount_edit.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolButton>
#include <cmath>

namespace quillory {

CalculatorPopup::CalculatorPopup(double start, QWidget* parent)
    : QFrame(parent, Qt::Popup), m_accumulator(start) {
    setObjectName(QStringLiteral("calculator"));
    // Closing deletes the popup, which is why AmountEdit clears its pointer on destroyed.
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(2);
    m_edDisplay = new QLineEdit(this);
    m_edDisplay->setObjectName(QStringLiteral("edDisplay"));
    m_edDisplay->setReadOnly(true);
    m_edDisplay->setAlignment(Qt::AlignRight);
    m_edDisplay->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(m_edDisplay, 0, 0, 1, 4);
    const char* keys = "789/456*123-0.=+";
    // The 16 keys fill a 4 x 4 grid below the display, row 1 + i / 4 and column i % 4. For
    // example, '*' at i = 7 lands in row 2, column 3.
    for (int i = 0; i < 16; ++i) {
        auto* button = new QToolButton(this);
        const QChar key = QLatin1Char(keys[i]);
        button->setText(key);
        // Buttons take no focus, so typed keys keep reaching the popup's keyPressEvent.
        button->setFocusPolicy(Qt::NoFocus);
        button->setMinimumSize(28, 24);
        connect(button, &QToolButton::clicked, this, [this, key] { pressKey(key); });
        grid->addWidget(button, 1 + i / 4, i % 4);
    }
    showEntry();
}

void CalculatorPopup::apply() {
    // With no entry typed, nothing is folded in. Two operators in a row therefore just replace the
    // pending one.
    if (m_entry.isEmpty())
        return;
    const double entry = m_entry.toDouble();
    switch (m_operation.unicode()) {
    case '+':
        m_accumulator += entry;
        break;
    case '-':
        m_accumulator -= entry;
        break;
    case '*':
        m_accumulator *= entry;
        break;
    case '/':
        // A division by zero keeps the value rather than producing infinity.
        if (entry != 0)
            m_accumulator /= entry;
        break;
    // With no pending operation (at the start, or after "=" or C), the entry replaces the
    // accumulator. Starting from 10, typing "5=" gives 5, while "+5=" gives 15.
    default:
        m_accumulator = entry;
        break;
    }
    m_entry.clear();
}

void CalculatorPopup::pressKey(QChar key) {
    if (key.isDigit()) {
        // The entry is capped at 15 characters, the decimal point included.
        if (m_entry.size() < 15)
            m_entry += key;
    } else if (key == QLatin1Char('.') || key == QLatin1Char(',')) {
        if (!m_entry.contains(QLatin1Char('.')))
            m_entry += m_entry.isEmpty() ? QStringLiteral("0.") : QStringLiteral(".");
    } else if (QStringLiteral("+-*/").contains(key)) {
        apply();
        m_operation = key;
    } else if (key == QLatin1Char('=')) {
        apply();
        m_operation = QChar();
        Q_EMIT accepted(result());
        close();
        // Returns before showEntry, since the popup has already been closed.
        return;
    } else if (key.toUpper() == QLatin1Char('C')) {
        m_accumulator = 0;
        m_entry.clear();
        m_operation = QChar();
    }
    showEntry();
}

double CalculatorPopup::result() const {
    return m_accumulator;
}

QString CalculatorPopup::display() const {
    return m_edDisplay->text();
}

void CalculatorPopup::showEntry() {
    // With nothing typed, the display shows the accumulator with up to 15 significant digits,
    // followed by the pending operator, as in "12.5 +".
    const QString shown =
        m_entry.isEmpty() ? QLocale::c().toString(m_accumulator, 'g', 15) : m_entry;
    m_edDisplay->setText(m_operation.isNull() ? shown : shown + QLatin1Char(' ') + m_operation);
}

void CalculatorPopup::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        pressKey(QLatin1Char('='));
        return;
    }
    // Escape closes without emitting accepted, so the field keeps its value.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_Backspace) {
        // Backspace only shortens the typed entry; the accumulator cannot be edited this way.
        m_entry.chop(1);
        showEntry();
        return;
    }
    const QString text = event->text();
    if (text.size() == 1)
        pressKey(text.at(0));
    else
        QFrame::keyPressEvent(event);
}

AmountEdit::AmountEdit(double minimum, double maximum, QWidget* parent) : QDoubleSpinBox(parent) {
    setDecimals(2);
    setRange(minimum, maximum);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
    setKeyboardTracking(true);
}

CalculatorPopup* AmountEdit::openCalculator(QChar firstKey) {
    if (m_calculator)
        m_calculator->close();
    m_calculator = new CalculatorPopup(value(), this);
    connect(m_calculator, &QObject::destroyed, this, [this] { m_calculator = nullptr; });
    connect(m_calculator, &CalculatorPopup::accepted, this,
            [this](double result) { setValue(std::round(result * 100) / 100); });
    // The popup opens just below the field, in global coordinates.
    m_calculator->move(mapToGlobal(QPoint(0, height())));
    m_calculator->show();
    if (!firstKey.isNull())
        m_calculator->pressKey(firstKey);
    return m_calculator;
}

void AmountEdit::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    if (text.size() == 1 && QStringLiteral("*+-/=").contains(text.at(0))) {
        // "=" only opens the calculator; the operators are its first key.
        openCalculator(text.at(0) == QLatin1Char('=') ? QChar() : text.at(0));
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // interpretText commits the typed text first, so enterPressed listeners read the new
        // value.
        interpretText();
        Q_EMIT enterPressed();
        return;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

} // namespace quillory
