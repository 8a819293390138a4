#pragma once
// A spin edit that takes from the keyboard only digits, the plus and minus signs and the
// decimal separator. Its value is the integer written in it, brought into its bounds; any
// other text (empty, a lone sign, a decimal number) counts as the lower bound. The text is
// corrected to the value when the user leaves the field.
#include <QSpinBox>

class TSpinEdit : public QSpinBox {
    Q_OBJECT
public:
    using QSpinBox::QSpinBox;

protected:
    QValidator::State validate(QString &Text, int &Pos) const override;
    int valueFromText(const QString &Text) const override;
};
