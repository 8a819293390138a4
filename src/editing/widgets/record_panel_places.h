#pragma once
// Where the record panel's controls go, in pixels from the panel's top left corner. At the
// 8-point font the panel was drawn for these are its fixed places; a larger font makes the
// rows taller and the captions and short fields wider, so nothing is cut.
#include <QStringList>

class QFont;

struct TRecordPanelPlaces {
    int CaptionLeft = 2;
    int CaptionWidth = 60;           // the captions end CaptionGap left of their edits
    int EditLeft = 64;               // CaptionLeft + CaptionWidth + CaptionGap
    int EditHeight = 19;             // the one-line edits and their captions
    int RowTop[4] = {8, 30, 52, 74}; // title, link, login, password
    int ShortEditWidth = 153;        // login and password
    int ButtonSize = 23;             // the buttons of the small toolbars
    int SideToolbarLeft = 218;       // the login and password toolbars
    int CommentLeft = 8;
    int CommentTop = 96;
    int MinimumHeight = 137;
    int MinimumWidth = 296;

    // The places for a panel in Font with the given captions (all four share one width).
    static TRecordPanelPlaces For(const QFont &Font, const QStringList &Captions);

    // The row's small toolbar: its top (centred on the edit) and, for the link, its left.
    int ToolbarTop(int Row) const { return RowTop[Row] + (EditHeight - ButtonSize) / 2; }
    int LinkToolbarLeft(int PanelWidth) const { return PanelWidth - 32; }
    // The widths that follow the panel's width, and the memo's size.
    int TitleWidth(int PanelWidth) const { return PanelWidth - EditLeft - 12; }
    int LinkWidth(int PanelWidth) const { return PanelWidth - EditLeft - 36; }
    int CommentWidth(int PanelWidth) const { return PanelWidth - CommentLeft - 12; }
    int CommentHeight(int PanelHeight) const { return PanelHeight - CommentTop - 8; }
};
