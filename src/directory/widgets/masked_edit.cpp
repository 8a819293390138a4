#include "directory/widgets/masked_edit.h"
#include <QProxyStyle>

namespace {
// Answers the line edit's question for its password character with "#", shown at once
// (no delay that lets the last typed character show in clear).
class THashMaskStyle : public QProxyStyle {
public:
    int styleHint(StyleHint Hint, const QStyleOption *Option, const QWidget *Widget,
                  QStyleHintReturn *Return) const override {
        if (Hint == SH_LineEdit_PasswordCharacter)
            return TMaskedEdit::MaskCharacter.unicode();
        if (Hint == SH_LineEdit_PasswordMaskDelay)
            return 0;
        return QProxyStyle::styleHint(Hint, Option, Widget, Return);
    }
};
} // namespace

TMaskedEdit::TMaskedEdit(QWidget *Parent) : QLineEdit(Parent) {
    auto *Style = new THashMaskStyle;
    Style->setParent(this);
    setStyle(Style);
    SetMasked(true);
}

void TMaskedEdit::SetMasked(bool Masked) {
    setEchoMode(Masked ? QLineEdit::Password : QLineEdit::Normal);
}

void TMaskedEdit::Wipe() {
    QString Text = text(); // shares the edit's characters
    setText(QString());    // now Text holds the only reference: fill overwrites them in place
    Text.fill(QChar(u'\0'));
}
