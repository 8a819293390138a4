#pragma once
// A one-line edit for secrets: while masked, every character shows as "#" (the platform's
// password echo would show bullets) and the text cannot be copied or dragged out of it.
#include <QLineEdit>

class TMaskedEdit : public QLineEdit {
    Q_OBJECT
public:
    static constexpr QChar MaskCharacter = QLatin1Char('#');

    explicit TMaskedEdit(QWidget *Parent = nullptr);

    // Masked: "#" per character; unmasked: the text in clear.
    void SetMasked(bool Masked);
    bool IsMasked() const { return echoMode() == QLineEdit::Password; }
    // Empties the edit, overwriting the characters of its text and dropping its undo
    // history (which holds what was typed and deleted).
    void Wipe();
};
