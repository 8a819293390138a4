/*
 * Turns the SVG artwork in the program's Qt resources into icons. Each of the 24 names in the
 * table becomes :/icons/<name>.svg, rendered at 16 and 32 pixels, and the list keeps them in table
 * order so an index picks a picture. The application icon is rendered the same way at six sizes.
 */
#include "shell/image_list.h"
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>

// Kept outside the anonymous namespace because Q_INIT_RESOURCE must be used at global scope; it
// registers the keyfold resource so the ':/' paths resolve.
static void InitShellResources() {
    Q_INIT_RESOURCE(keyfold);
}

namespace {
// A name's position here is the index at which Icon(Index) returns its picture.
const char *const ImageFiles[TImageList::Count] = {
    "00-two-pages",
    "01-clipboard",
    "02-spiked-ball",
    "03-open-door",
    "04-blank-page",
    "05-open-folder",
    "06-page-red-cross",
    "07-question",
    "08-page-gear",
    "09-floppy",
    "10-key",
    "11-closed-folder",
    "12-star",
    "13-green-pointer",
    "14-green-plus",
    "15-tick-list",
    "16-red-minus",
    "17-arrows-apart",
    "18-arrows-together",
    "19-chevrons-up",
    "20-chevrons-down",
    "21-pencil",
    "22-red-tick",
    "23-red-cross",
};

// Renders one SVG at the given pixel sizes into an icon (16 for the lists, larger for
// high-density screens and the window frame).
QIcon RenderIcon(const QString &Path, std::initializer_list<int> Sizes) {
    InitShellResources();
    QSvgRenderer Renderer(Path);
    QIcon Icon;
    for (int Size : Sizes) {
        QPixmap Pixmap(Size, Size);
        Pixmap.fill(Qt::transparent);
        QPainter Painter(&Pixmap);
        Renderer.render(&Painter);
        Painter.end();
        Icon.addPixmap(Pixmap);
        Icon.addPixmap(Pixmap, QIcon::Selected); // a selected node keeps its colours
    }
    return Icon;
}
} // namespace

TImageList::TImageList() {
    for (const char *Name : ImageFiles)
        FIcons.append(
            RenderIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(Name)), {16, 32}));
}

QIcon TImageList::Icon(int Index) const {
    return Index >= 0 && Index < FIcons.size() ? FIcons[Index] : QIcon();
}

QIcon ApplicationIcon() {
    return RenderIcon(QStringLiteral(":/keyfold.svg"), {16, 24, 32, 48, 64, 128});
}
