#pragma once
// The amount field: two decimals within a range, and a small pocket calculator that opens on
// the keys * + - / =.

#include <QDoubleSpinBox>
#include <QFrame>

class QLineEdit;

namespace quillory {

// A left-to-right pocket calculator over the field's value.
class CalculatorPopup final : public QFrame {
    Q_OBJECT
public:
    CalculatorPopup(double start, QWidget* parent);
    // Feeds one key as if typed: digits, the decimal point, * + - / =, C.
    void pressKey(QChar key);
    double result() const;
    QString display() const;

Q_SIGNALS:
    void accepted(double value);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void apply();
    void showEntry();

    double m_accumulator;
    QChar m_operation;
    QString m_entry;
    QLineEdit* m_edDisplay;
};

class AmountEdit final : public QDoubleSpinBox {
    Q_OBJECT
public:
    AmountEdit(double minimum, double maximum, QWidget* parent = nullptr);
    // Opens the calculator, firstKey already entered (none for a null character).
    CalculatorPopup* openCalculator(QChar firstKey);
    CalculatorPopup* calculator() const { return m_calculator; }

Q_SIGNALS:
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CalculatorPopup* m_calculator = nullptr;
};

} // namespace quillory
