/*
 * The nodes move into a shared vector whose reset on a pool thread runs their destructors there.
 */
#include "directory/tree_release.h"
#include <QThreadPool>

void ReleaseElsewhere(std::vector<std::unique_ptr<TDirNode>> Nodes) {
    if (Nodes.empty())
        return;
    auto Held = std::make_shared<std::vector<std::unique_ptr<TDirNode>>>(std::move(Nodes));
    QThreadPool::globalInstance()->start([Held]() mutable { Held.reset(); });
}
