#include "support/paged_fixture.h"

#include "host_api/inax_mmanager.h"

void PagedTest::SetUp() {
    HostTest::SetUp();
    manager_ = new StandInMemoryManager;
    host().addService(NaxMM::INaxMManager::kInterfaceName, static_cast<INaxUnknown*>(manager_));
}

void PagedTest::TearDown() {
    manager_ = nullptr;
    HostTest::TearDown();
}

// The member scoped_ is built before this body runs, so its host can take the service.
ScopedMemoryManager::ScopedMemoryManager() : manager_(new StandInMemoryManager) {
    scoped_.host().addService(NaxMM::INaxMManager::kInterfaceName,
                              static_cast<INaxUnknown*>(manager_));
}

ScopedMemoryManager::~ScopedMemoryManager() = default;
