#pragma once
// Long work (a key derivation) kept off the user-interface thread: the work runs on a thread
// of its own while the calling thread goes on serving events, and the call returns when the
// work is done. An exception the work raises is raised again by the call.
#include <functional>

void RunOffThread(const std::function<void()> &Work);
