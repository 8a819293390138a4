#include "editing/widgets/record_panel_places.h"
#include <QFontMetrics>
#include <QtGlobal>

TRecordPanelPlaces TRecordPanelPlaces::For(const QFont &Font, const QStringList &Captions) {
    constexpr int CaptionGap = 2, RowGap = 3, CommentMinimum = 33, BottomGap = 8, RightGap = 9;
    const TRecordPanelPlaces Drawn; // the places at the font the panel was drawn for
    TRecordPanelPlaces P;
    const QFontMetrics Metrics(Font);
    // An edit's text needs the font's height and the edit's frame (two pixels each side).
    P.EditHeight = qMax(Drawn.EditHeight, Metrics.height() + 4);
    for (const QString &Caption : Captions)
        P.CaptionWidth = qMax(P.CaptionWidth, Metrics.horizontalAdvance(Caption));
    P.EditLeft = P.CaptionLeft + P.CaptionWidth + CaptionGap;
    for (int Row = 0; Row < 4; ++Row)
        P.RowTop[Row] = Drawn.RowTop[0] + Row * (P.EditHeight + RowGap);
    // The short fields keep room for as many characters as at the drawn font.
    P.ShortEditWidth = Drawn.ShortEditWidth * P.EditHeight / Drawn.EditHeight;
    P.SideToolbarLeft = P.EditLeft + P.ShortEditWidth + 1;
    P.CommentTop = P.RowTop[3] + P.EditHeight + RowGap;
    P.MinimumHeight = P.CommentTop + CommentMinimum + (P.EditHeight - Drawn.EditHeight) + BottomGap;
    P.MinimumWidth = P.SideToolbarLeft + 3 * P.ButtonSize + RightGap;
    return P;
}
