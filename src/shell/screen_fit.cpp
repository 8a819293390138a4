#include "shell/screen_fit.h"
#include <QtGlobal>
#include <algorithm>

namespace {

// The overlap of two spans [A, A + ALength) and [B, B + BLength), 0 when none.
qint64 Overlap(qint64 A, qint64 ALength, qint64 B, qint64 BLength) {
    return std::max<qint64>(0, std::min(A + ALength, B + BLength) - std::max(A, B));
}

// A length of at least Least and, where Least allows, at most Room.
int Fit(qint64 Length, int Least, int Room) {
    return int(std::max<qint64>(Least, std::min<qint64>(Length, std::max(Least, Room))));
}

// A start that keeps Length within [Start, Start + Room) where it fits, else at Start.
int Within(qint64 Position, int Length, int Start, int Room) {
    return int(std::clamp<qint64>(Position, Start,
                                  std::max<qint64>(Start, qint64(Start) + Room - Length)));
}

} // namespace

QRect FitToScreens(qint64 Left, qint64 Top, qint64 Width, qint64 Height,
                   const QList<QRect> &Screens, const QRect &Own, const QPoint &Current,
                   const QSize &Minimum) {
    Width = std::max<qint64>(Width, 0);
    Height = std::max<qint64>(Height, 0);
    QRect Screen = Own;
    QPoint Wanted = Current;
    qint64 Best = 0;
    for (const QRect &Each : Screens) {
        const qint64 Area = Overlap(Left, Width, Each.x(), Each.width()) *
                            Overlap(Top, Height, Each.y(), Each.height());
        if (Area > Best) {
            Best = Area;
            Screen = Each;
        }
    }
    qint64 X = Wanted.x(), Y = Wanted.y();
    if (Best > 0)
        X = Left, Y = Top;
    const int W = Fit(Width, Minimum.width(), Screen.width());
    const int H = Fit(Height, Minimum.height(), Screen.height());
    return {Within(X, W, Screen.x(), Screen.width()), Within(Y, H, Screen.y(), Screen.height()), W,
            H};
}
