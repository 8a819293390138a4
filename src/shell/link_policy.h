#pragma once
// What a record's link may do when the user opens it. A link comes from a file, which may come
// from someone else: web and mail addresses open at once, anything that reaches files or other
// programs is shown and asked about first, script and data addresses are refused, and a link
// hiding control or direction-changing characters is refused, since what the user reads is
// then not what would be opened.
#include "directory/widgets/user_dialogs.h"
#include <QString>
#include <QUrl>
#include <functional>

enum class TLinkKind {
    Web,      // http, https, ftp, mailto: opened at once
    AskFirst, // file, smb, any other scheme, a bare path: opened after Да
    Refused,  // javascript, vbscript, data
    Hidden,   // holds control, invisible or direction-changing characters
    Empty,    // nothing to open
};

// The kind of Link, and in Url the address the desktop would be given.
TLinkKind ClassifyLink(const QString &Link, QUrl *Url = nullptr);

// Opens Link by the rules above through Desktop, which returns false when the desktop could
// not open the address (no program for it); the user is told so. Every question and refusal
// goes through Dialogs and shows the link exactly.
void OpenRecordLink(const QString &Link, IUserDialogs &Dialogs,
                    const std::function<bool(const QUrl &)> &Desktop);
