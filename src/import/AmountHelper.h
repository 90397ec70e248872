#pragma once
// Amount recognition for statement texts: currency marks, sign conventions and thousand and
// decimal separators as banks write them, turned into a signed number.

#include <QChar>
#include <QString>
#include <QStringView>

namespace quillory {

// The user's decimal separator: the locale's, unless a test has set another one.
QChar UserDecimalSeparator();
// Sets the separator for the rest of the run; a null QChar goes back to the locale's.
void SetUserDecimalSeparator(QChar separator);

// The first stage of recognition: trims, removes currency marks and turns sign words and
// accounting brackets into a minus sign.
QString CleanAmountText(QStringView text);

// True with value set when text is an amount; false with value 0 otherwise.
bool TryParseAmount(QStringView text, double& value);
bool TryParseAmount(QStringView text, double& value, QChar decimalSeparator);
// The amount, or 0 when text is not one.
double ParseAmount(QStringView text);

// A plain number in the user's format: blanks around it, a sign, digits with at most one
// decimalSeparator, an exponent. No thousand marks. False with value 0 otherwise.
bool TryStrToFloat(QStringView text, double& value, QChar decimalSeparator);
inline bool TryStrToFloat(QStringView text, double& value) {
    return TryStrToFloat(text, value, UserDecimalSeparator());
}

} // namespace quillory
