/*
 * Puts the host's hook in place for a scope and takes it out again; the host's services go only
 * after the hook is cleared.
 */
#include "support/host_fixture.h"

#include "frame/module_seam.h"

ScopedHost::ScopedHost() : host_(std::make_unique<StandInHost>()) {
    module_seam::resetCachedLookups();
    module_seam::setHostHook(host_.get());
}

ScopedHost::~ScopedHost() {
    module_seam::resetCachedLookups();
    module_seam::clearHostHook();
    host_->removeAllServices();
}

void HostTest::SetUp() {
    scoped_ = std::make_unique<ScopedHost>();
    asserts_ = new RecordingAssertHandler;
    host().addService(INaxAssertHandlerCB::kInterfaceName, asserts_);
}

void HostTest::TearDown() {
    // Dropped before the reset removes the host's services.
    asserts_ = nullptr;
    scoped_.reset();
}
