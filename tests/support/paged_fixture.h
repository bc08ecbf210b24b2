#pragma once
// Fixtures for code that needs paged blocks: the stand-in host with a
// recording assertion handler plus the stand-in memory manager, offered as
// "INaxMManager" before the first array is built.

#include "host/services/stand_in_memory_manager.h"
#include "support/host_fixture.h"

class PagedTest : public HostTest {
protected:
    void SetUp() override;
    void TearDown() override;

    StandInMemoryManager& memoryManager() { return *manager_; }

private:
    StandInMemoryManager* manager_ = nullptr;
};

// The same for tests without a fixture (and for benchmarks).
class ScopedMemoryManager {
public:
    ScopedMemoryManager();
    ~ScopedMemoryManager();
    ScopedMemoryManager(const ScopedMemoryManager&) = delete;
    ScopedMemoryManager& operator=(const ScopedMemoryManager&) = delete;

    StandInMemoryManager& manager() { return *manager_; }
    StandInHost& host() { return scoped_.host(); }

private:
    ScopedHost scoped_;
    StandInMemoryManager* manager_;
};
