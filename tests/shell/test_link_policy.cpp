// What opening a record's link does, for links of every kind, through a stub desktop.
#include "common_helpers.h"
#include "shell/link_policy.h"
#include <gtest/gtest.h>

namespace {
// The four outcomes a link may have: opened at once, opened only after a confirmation, refused
// with an error, or ignored.
enum TSeen { Opened, Asked, Refused, Nothing };
} // namespace

TEST(LinkPolicy, LinksAndWhatOpeningThemDoes) {
    const struct {
        QString Link;
        TSeen Seen;
        QString Url; // what the desktop is given (Asked: after Да)
    } Cases[] = {
        {"https://bank.example.org/login?a=1&b=2", Opened,
         "https://bank.example.org/login?a=1&b=2"},
        {"http://example.org", Opened, "http://example.org"},
        {"mail.example.org", Opened, "http://mail.example.org"},
        {"ftp://files.example.net/x", Opened, "ftp://files.example.net/x"},
        {"mailto:me@example.org", Opened, "mailto:me@example.org"},
        {"HTTPS://EXAMPLE.ORG", Opened, "https://example.org"},
        {"file:///etc/passwd", Asked, "file:///etc/passwd"},
        {"/etc/passwd", Asked, "file:///etc/passwd"},
        {"/usr/share/applications/x.desktop", Asked, "file:///usr/share/applications/x.desktop"},
        {"smb://server/share", Asked, "smb://server/share"},
        {"steam://run/1", Asked, "steam://run/1"},
        {"javascript:alert(1)", Refused, ""},
        {"JavaScript:alert(1)", Refused, ""},
        {"vbscript:msgbox(1)", Refused, ""},
        {"data:text/html,<script>alert(1)</script>", Refused, ""},
        {"https://example.org/\u202Egnp.exe", Refused, ""},
        {"https://exa\u200Bmple.org", Refused, ""},
        {"http://example.org\n/x", Refused, ""},
        {"java\tscript:alert(1)", Refused, ""},
        {"", Nothing, ""},
    };
    for (const auto &Case : Cases) {
        for (const bool Yes : {true, false}) {
            TScriptedDialogs Dialogs;
            Dialogs.Confirms = {Yes};
            QStringList Desktop;
            OpenRecordLink(Case.Link, Dialogs, [&](const QUrl &Url) {
                Desktop << Url.toString();
                return true;
            });
            const std::string What = Case.Link.toStdString() + (Yes ? " / Да" : " / Нет");
            const QStringList Questions = Dialogs.Asked("Confirm");
            EXPECT_EQ(Questions.size(), Case.Seen == Asked ? 1 : 0) << What;
            if (!Questions.isEmpty()) { // the exact link is shown
                EXPECT_TRUE(Questions.first().contains(Case.Link)) << What;
            }
            EXPECT_EQ(Dialogs.Asked("Error").size(), Case.Seen == Refused ? 1 : 0) << What;
            // An Asked link reaches the desktop only on yes, while a Refused or Nothing link never
            // does.
            const bool Opens = Case.Seen == Opened || (Case.Seen == Asked && Yes);
            EXPECT_EQ(Desktop, Opens ? QStringList{Case.Url} : QStringList{}) << What;
        }
    }
}

// A refused link is shown in its error with the hidden character spelled out as [U+202E], so the
// user sees what was refused.
TEST(LinkPolicy, HiddenCharactersAreShownAndADesktopFailureIsSaid) {
    TScriptedDialogs Dialogs;
    OpenRecordLink("https://example.org/\u202Egnp.exe", Dialogs, [](const QUrl &) { return true; });
    ASSERT_EQ(Dialogs.Errors.size(), 1);
    EXPECT_TRUE(Dialogs.Errors.first().contains("https://example.org/[U+202E]gnp.exe"))
        << Dialogs.Errors.first().toStdString();

    Dialogs.Errors.clear();
    // A desktop opener that returns false leads to an error message that holds the link.
    OpenRecordLink("https://example.org", Dialogs, [](const QUrl &) { return false; });
    ASSERT_EQ(Dialogs.Errors.size(), 1); // no browser: said, not silent
    EXPECT_TRUE(
        Dialogs.Errors.first().contains("Не удалось открыть ссылку:\n\nhttps://example.org"));
}
