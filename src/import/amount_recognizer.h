#pragma once
// Amount recognition for statement texts: currency marks, sign conventions and thousand and
// decimal separators as banks write them, turned into a signed number.

#include <QChar>
#include <QString>
#include <QStringView>

namespace quillory {

// The user's decimal separator: the locale's, unless a test has set another one.
QChar userDecimalSeparator();
// Sets the separator for the rest of the run; a null QChar goes back to the locale's.
void setUserDecimalSeparator(QChar separator);

// The first stage of recognition: trims, removes currency marks and turns sign words and
// accounting brackets into a minus sign.
QString cleanAmountText(QStringView text);

// True with value set when text is an amount; false with value 0 otherwise.
bool tryParseAmount(QStringView text, double& value);
bool tryParseAmount(QStringView text, double& value, QChar decimalSeparator);
// The amount, or 0 when text is not one.
double parseAmount(QStringView text);

// A plain number in the user's format: blanks around it, a sign, digits with at most one
// decimalSeparator, an exponent. No thousand marks. False with value 0 otherwise.
bool tryStrToFloat(QStringView text, double& value, QChar decimalSeparator);
inline bool tryStrToFloat(QStringView text, double& value) {
    return tryStrToFloat(text, value, userDecimalSeparator());
}

} // namespace quillory
