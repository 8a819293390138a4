/*
 * A QSpinBox whose text is only filtered by character while typing. The integer value is then
 * parsed from that text and kept within the box's bounds.
 */
#include "editing/widgets/spin_edit.h"
#include <QRegularExpression>

namespace {
bool IsSpinCharacter(QChar Ch, const QLocale &Locale) {
    return (Ch >= u'0' && Ch <= u'9') || Ch == u'+' || Ch == u'-' || Ch == u'.' || Ch == u',' ||
           Locale.decimalPoint() == QString(Ch);
}
} // namespace

QValidator::State TSpinEdit::validate(QString &Text, int &) const {
    // Any mix of allowed characters is Acceptable, so a half-typed "-" or "1." is never refused.
    for (QChar Ch : Text)
        if (!IsSpinCharacter(Ch, locale()))
            return QValidator::Invalid;
    return QValidator::Acceptable;
}

int TSpinEdit::valueFromText(const QString &Text) const {
    static const QRegularExpression Integer(QStringLiteral("^[+-]?[0-9]+$"));
    const QString T = Text.trimmed();
    // "1.5", "-" and "" fail the pattern and give minimum().
    if (!Integer.match(T).hasMatch())
        return minimum();
    bool Ok = false;
    const qlonglong V = T.toLongLong(&Ok);
    if (!Ok) // more digits than any bound: the nearer bound
        return T.startsWith(u'-') ? minimum() : maximum();
    // Bounds 0..100: "+250" gives 100 and "-5" gives 0.
    return int(qBound(qlonglong(minimum()), V, qlonglong(maximum())));
}
