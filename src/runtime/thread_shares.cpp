/*
 * Splits a job into numbered shares, running share 0 on the calling thread and the others on
 * threads of their own. Shares whose thread does not start run on the caller after share 0. The
 * started threads are joined before a failure is raised, since they hold work by reference.
 */
#include "runtime/thread_shares.h"

#include <exception>
#include <memory>
#include <vector>

#include "runtime/nax_thread.h"
#include "runtime/out_of_memory.h"

namespace {

class ShareThread : public NaxThreadClass {
public:
    ShareThread(const std::function<void(int)>& work, int share) : work_(work), share_(share) {}
    // Joins here, while work_ and share_ still exist for run.
    ~ShareThread() override { joinIfRunning(); }

    void run() override { work_(share_); }

private:
    const std::function<void(int)>& work_;
    int share_;
};

}  // namespace

void runThreadShares(int shares, const std::function<void(int share)>& work) {
    if (shares <= 0) return;
    if (shares == 1) {
        work(0);
        return;
    }
    std::vector<std::unique_ptr<ShareThread>> threads;
    std::vector<int> refused;
    std::exception_ptr own;
    try {
        threads.reserve(static_cast<size_t>(shares - 1));
        refused.reserve(static_cast<size_t>(shares - 1));
        for (int s = 1; s < shares; ++s) {
            threads.push_back(std::make_unique<ShareThread>(work, s));
            if (!threads.back()->start()) {
                threads.pop_back();
                refused.push_back(s);
            }
        }
        work(0);
        // With 4 shares and share 2 refused, the caller runs 0 and then 2. If work(0) throws, the
        // refused shares are not run.
        for (int s : refused)
            work(s);
    } catch (...) {
        // Raised once the started threads are joined: they use the caller's
        // objects, which the unwinding would destroy.
        own = std::current_exception();
    }
    std::exception_ptr kept = own;
    for (const std::unique_ptr<ShareThread>& thread : threads) {
        thread->join();
        keepFailure(kept, thread->takeFailure());
    }
    if (kept) std::rethrow_exception(kept);
}
