#pragma once
// Test doubles for the allocation seam: a heap whose malloc and realloc fail
// above set sizes (recording the sizes asked for), a process end that only
// records its code, and a memory manager that gives back memory on request.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <vector>

#include "host_api/inax_mmanager.h"
#include "runtime/alloc_seam.h"

struct FakeHeap {
    struct Exit {
        int code;
        bool immediate;
    };

    // Requests above these sizes fail.
    static inline std::atomic<size_t> mallocLimit{SIZE_MAX};
    static inline std::atomic<size_t> reallocLimit{SIZE_MAX};
    // Called with the size of every malloc (before it is answered).
    static inline std::function<void(size_t)> onMalloc;

    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<size_t>& reallocSizes() {
        static std::vector<size_t> sizes;
        return sizes;
    }
    static std::vector<Exit>& exits() {
        static std::vector<Exit> list;
        return list;
    }

    static void* malloc(size_t bytes) {
        if (onMalloc) onMalloc(bytes);
        return bytes > mallocLimit.load() ? nullptr : std::malloc(bytes);
    }
    static void* realloc(void* block, size_t bytes) {
        {
            std::lock_guard lock(mutex());
            reallocSizes().push_back(bytes);
        }
        return bytes > reallocLimit.load() ? nullptr : std::realloc(block, bytes);
    }
    static void exit(int code, bool immediate) {
        std::lock_guard lock(mutex());
        exits().push_back({code, immediate});
    }

    static void install() {
        reset();
        alloc_seam::setMalloc(&FakeHeap::malloc);
        alloc_seam::setRealloc(&FakeHeap::realloc);
        alloc_seam::setExit(&FakeHeap::exit);
    }
    static void uninstall() {
        alloc_seam::restore();
        reset();
    }
    static void reset() {
        mallocLimit = SIZE_MAX;
        reallocLimit = SIZE_MAX;
        onMalloc = nullptr;
        std::lock_guard lock(mutex());
        reallocSizes().clear();
        exits().clear();
    }
    // The element counts of the recorded reallocations.
    static std::vector<int> reallocCounts(int elemSize) {
        std::lock_guard lock(mutex());
        std::vector<int> counts;
        for (size_t bytes : reallocSizes())
            counts.push_back(static_cast<int>(bytes / elemSize));
        return counts;
    }
};

// A memory manager with a stock of units to release; each release can also
// run a callback (to let the fake heap grow).
class FakeMemoryManager : public virtual NaxMM::INaxMManager {
public:
    bool queryInterface(const char* name, void* context, bool) override;
    const char* className() const override { return "FakeMemoryManager"; }

    void loadBlock(NaxMM::Block*, bool) override {}
    NaxMM::Block* createBlock(NaxMM::ArrayBase*, int, int) override { return nullptr; }
    void touchBlock(NaxMM::Block*) override {}
    void freeBlock(PagedArray<NaxMM::Block*>*, int, int) override {}
    void unloadBlock(NaxMM::Block*, int, int) override {}
    void batch(bool) override {}
    bool releaseMemory() override {
        ++releaseCalls;
        if (units <= 0) return false;
        --units;
        if (onRelease) onRelease();
        return true;
    }
    void enterParallelSection() override {}
    void leaveParallelSection() override {}
    int coreLimit() override { return core; }
    int swapLimit() override { return swapMax; }
    int swapInUse() override { return swapNow; }

    int units = 1 << 30;  // releases that answer true
    int releaseCalls = 0;
    std::function<void()> onRelease;
    int core = 0, swapMax = 0, swapNow = 0;
};
