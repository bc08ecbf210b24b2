#pragma once
// A memory manager for the thread tests: counts the parallel sections entered
// and left and keeps the public section counter as a host would, atomically
// (nested pools enter from worker threads). Block operations are not used.

#include <atomic>

#include "frame/query_context.h"
#include "host_api/inax_mmanager.h"

class SectionCountingManager : public virtual NaxMM::INaxMManager {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, className()) ||
               matchInterfaceName(name, context, static_cast<NaxMM::INaxMManager*>(this),
                                  NaxMM::INaxMManager::kInterfaceName);
    }
    const char* className() const override { return "SectionCountingManager"; }

    void loadBlock(NaxMM::Block*, bool) override {}
    NaxMM::Block* createBlock(NaxMM::ArrayBase*, int, int) override { return nullptr; }
    void touchBlock(NaxMM::Block*) override {}
    void freeBlock(PagedArray<NaxMM::Block*>*, int, int) override {}
    void unloadBlock(NaxMM::Block*, int, int) override {}
    void batch(bool) override {}
    bool releaseMemory() override { return false; }
    void enterParallelSection() override {
        entered.fetch_add(1);
        std::atomic_ref<int>(parallelSections_).fetch_add(1);
    }
    void leaveParallelSection() override {
        left.fetch_add(1);
        std::atomic_ref<int>(parallelSections_).fetch_sub(1);
    }
    int coreLimit() override { return 0; }
    int swapLimit() override { return 0; }
    int swapInUse() override { return 0; }

    int openSections() { return std::atomic_ref<int>(parallelSections_).load(); }

    std::atomic<int> entered{0};
    std::atomic<int> left{0};
};
