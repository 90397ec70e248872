#pragma once
// The amount field: two decimals within a range, and a small pocket calculator that opens on
// the keys * + - / =.

#include <QDoubleSpinBox>
#include <QFrame>

class QLineEdit;

namespace quillory {

// A left-to-right pocket calculator over the field's value.
class TCalculatorPopup final : public QFrame {
    Q_OBJECT
public:
    TCalculatorPopup(double start, QWidget* parent);
    // Feeds one key as if typed: digits, the decimal point, * + - / =, C.
    void Key(QChar key);
    double Result() const;
    QString Display() const;

Q_SIGNALS:
    void Accepted(double value);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Apply();
    void Show();

    double FAccumulator;
    QChar FOperation;
    QString FEntry;
    QLineEdit* edDisplay;
};

class TAmountEdit final : public QDoubleSpinBox {
    Q_OBJECT
public:
    TAmountEdit(double minimum, double maximum, QWidget* parent = nullptr);
    // Opens the calculator, firstKey already entered (none for a null character).
    TCalculatorPopup* OpenCalculator(QChar firstKey);
    TCalculatorPopup* Calculator() const { return FCalculator; }

Q_SIGNALS:
    void EnterPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    TCalculatorPopup* FCalculator = nullptr;
};

} // namespace quillory
