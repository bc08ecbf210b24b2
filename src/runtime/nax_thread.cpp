#include "runtime/nax_thread.h"

#include <new>
#include <system_error>

#include "frame/host_hook.h"
#include "runtime/thread_seam.h"

NaxThreadClass::~NaxThreadClass() {
    if (!thread_.joinable()) return;
    if (thread_.get_id() == std::this_thread::get_id())
        thread_.detach();  // deleted by its own thread: nothing to wait for
    else
        thread_.join();
}

void NaxThreadClass::main() {
    run();
}

bool NaxThreadClass::start() {
    if (suspended_) naxAssert("!suspended_", "lumthread", 146);
    if (thread_.joinable() || thread_seam::refusesStart(this)) return false;
    try {
        // The thread may ask isCurrentThread at once: running and the id
        // are in place before it begins.
        running_.store(true);
        thread_ = std::thread([this] {
            threadId_.store(std::this_thread::get_id());
            try {
                main();
            } catch (...) {
                setFailure(std::current_exception());
            }
        });
    } catch (const std::system_error&) {
        running_.store(false);
        return false;
    } catch (const std::bad_alloc&) {
        // No memory for the thread's state: as if the system had refused it.
        running_.store(false);
        return false;
    }
    threadId_.store(thread_.get_id());
    return true;
}

bool NaxThreadClass::join() {
    if (suspended_) naxAssert("!suspended_", "lumthread", 186);
    if (!thread_.joinable() || thread_.get_id() == std::this_thread::get_id()) return false;
    thread_.join();
    running_.store(false);
    return true;
}

bool NaxThreadClass::joinIfRunning() {
    return running_.load() ? join() : true;
}

bool NaxThreadClass::isCurrentThread() const {
    return running_.load() && threadId_.load() == std::this_thread::get_id();
}
