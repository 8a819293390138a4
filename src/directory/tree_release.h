#pragma once
// Releases the nodes of a directory that was replaced on a worker thread, once the new one is
// read, so that reading the file again costs no more than opening it. The records are no one else's by then (their
// texts may still be shared with a field, which Qt counts atomically).
#include "directory/directory_model.h"

void ReleaseElsewhere(std::vector<std::unique_ptr<TDirNode>> Nodes);
