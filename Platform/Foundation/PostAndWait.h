#pragma once
// Handing work to another thread and waiting for it: the run loop's performAndWait() and the
// serial queues' sync() share this.

#include <functional>

namespace fnd {

// Calls `post` with a job wrapping `work`, then blocks until the job has run or has been
// destroyed without running (a loop or queue that dropped it never leaves the caller waiting).
// An exception thrown by `work` is rethrown here.
void postAndWait(const std::function<void(std::function<void()>)>& post, const std::function<void()>& work);

} // namespace fnd
