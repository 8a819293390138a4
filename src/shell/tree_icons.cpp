/*
 * Gives each tree item the ilMain icon picked by ImageIndex, which reads the model's
 * selected-image role while the item is selected and its image role otherwise, drawn at 16 by 16.
 */
#include "shell/tree_icons.h"
#include "directory/directory_model.h"

TTreeIconDelegate::TTreeIconDelegate(const TImageList &ilMain, QObject *Parent)
    : QStyledItemDelegate(Parent), FImages(ilMain) {}

void TTreeIconDelegate::initStyleOption(QStyleOptionViewItem *Option,
                                        const QModelIndex &Index) const {
    QStyledItemDelegate::initStyleOption(Option, Index);
    const int Image = ImageIndex(Index, Option->state & QStyle::State_Selected);
    // With no index in the role, the decoration the base class set is left as it is.
    if (Image < 0)
        return;
    Option->icon = FImages.Icon(Image);
    Option->features |= QStyleOptionViewItem::HasDecoration;
    Option->decorationSize = QSize(16, 16);
}

int TTreeIconDelegate::ImageIndex(const QModelIndex &Index, bool Selected) {
    const QVariant Image =
        Index.data(Selected ? TDirectoryModel::SelectedIndexRole : TDirectoryModel::ImageIndexRole);
    return Image.isValid() ? Image.toInt() : -1;
}
