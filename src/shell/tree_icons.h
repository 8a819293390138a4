#pragma once
// Draws each node of the directory tree with its picture from ilMain: the model's image
// index, or its selected index while the node is selected (an open folder for a group).
#include "shell/image_list.h"
#include <QStyledItemDelegate>

class TTreeIconDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    TTreeIconDelegate(const TImageList &ilMain, QObject *Parent);
    // The picture of a node: its image index, or its selected index while selected;
    // -1 when the index carries none.
    static int ImageIndex(const QModelIndex &Index, bool Selected);

protected:
    void initStyleOption(QStyleOptionViewItem *Option, const QModelIndex &Index) const override;

private:
    const TImageList &FImages;
};
