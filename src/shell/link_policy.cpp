/*
 * Sorts a record's link into one of five kinds and acts on it. ClassifyLink first checks the raw
 * text for hidden characters, then turns it into an address through ShellOpenUrl and judges its
 * scheme. OpenRecordLink turns each kind into nothing, an error box, a Yes/No question or an
 * immediate open through the Desktop callback, and reports when Desktop fails.
 */
#include "shell/link_policy.h"
#include "shell/service.h"

namespace {

// Controls, and the characters that format text without showing: direction overrides and
// isolates, zero-width characters, the byte order mark.
bool IsHiddenCharacter(char32_t C) {
    // Line and paragraph separators, U+2028 and U+2029, fall in neither category, so they are
    // matched by value.
    const QChar::Category Category = QChar::category(C);
    return Category == QChar::Other_Control || Category == QChar::Other_Format || C == 0x2028 ||
           C == 0x2029;
}

// The link with every hidden character written out as [U+XXXX], so the user sees it.
QString Visible(const QString &Link) {
    QString Shown;
    // Working on UCS-4 keeps a surrogate pair as one character. Example: U+202E becomes
    // "[U+202E]", and U+0007 is padded to "[U+0007]".
    for (char32_t C : Link.toUcs4()) {
        if (IsHiddenCharacter(C))
            Shown += QStringLiteral("[U+%1]").arg(uint(C), 4, 16, QLatin1Char('0')).toUpper();
        else
            Shown += QString::fromUcs4(&C, 1);
    }
    return Shown;
}

} // namespace

TLinkKind ClassifyLink(const QString &Link, QUrl *Url) {
    // This runs on the raw text before any parsing, so a Hidden link leaves Url unset.
    for (char32_t C : Link.toUcs4())
        if (IsHiddenCharacter(C))
            return TLinkKind::Hidden;
    const QUrl Address = ShellOpenUrl(Link);
    if (Url)
        *Url = Address;
    if (!Address.isValid() || Address.isEmpty())
        return TLinkKind::Empty;
    const QString Scheme = Address.scheme().toLower();
    // The scheme is lowercased first, so "JavaScript:" is refused too.
    if (Scheme == QLatin1String("javascript") || Scheme == QLatin1String("vbscript") ||
        Scheme == QLatin1String("data"))
        return TLinkKind::Refused;
    if (Scheme == QLatin1String("http") || Scheme == QLatin1String("https") ||
        Scheme == QLatin1String("ftp") || Scheme == QLatin1String("mailto"))
        return TLinkKind::Web;
    // Any other scheme lands here.
    return TLinkKind::AskFirst;
}

void OpenRecordLink(const QString &Link, IUserDialogs &Dialogs,
                    const std::function<bool(const QUrl &)> &Desktop) {
    const QString Caption = QStringLiteral("Внимание!");
    QUrl Url;
    switch (ClassifyLink(Link, &Url)) {
    case TLinkKind::Empty:
        return;
    case TLinkKind::Hidden:
        // Only here is the link shown through Visible; the other messages show it as written.
        return Dialogs.ErrorBox(
            QStringLiteral("Ошибка!"),
            QStringLiteral("Ссылка содержит управляющие или невидимые символы (они показаны "
                           "как [U+…]) и не будет открыта: то, что видно в поле, не то, что "
                           "открылось бы.\n\n%1")
                .arg(Visible(Link)));
    case TLinkKind::Refused:
        return Dialogs.ErrorBox(
            QStringLiteral("Ошибка!"),
            QStringLiteral("Ссылки javascript:, vbscript: и data: не открываются: они "
                           "выполняют код или показывают страницу, которой нет в сети.\n\n%1")
                .arg(Link));
    case TLinkKind::AskFirst: {
        const std::optional<bool> Open = Dialogs.AskYesNo(
            Caption, QStringLiteral("Ссылка ведёт не на веб-страницу:\n\n%1\n\nОткрыть её? "
                                    "Файл или программа, на которые она указывает, "
                                    "откроются с вашими правами.")
                         .arg(Link));
        // No answer, as when the box is cancelled from outside, counts as No.
        if (!Open || !*Open)
            return;
        break;
    }
    case TLinkKind::Web:
        break;
    }
    // Only Web links, and AskFirst links answered Да, reach the desktop.
    if (!Desktop(Url))
        Dialogs.ErrorBox(QStringLiteral("Ошибка!"),
                         QStringLiteral("Не удалось открыть ссылку:\n\n%1\n\nНе найдена "
                                        "программа, которая открывает такие ссылки.")
                             .arg(Link));
}
