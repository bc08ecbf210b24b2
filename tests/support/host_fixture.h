#pragma once
// Test fixtures that install the stand-in host's hook through the module's
// seam and remove it afterwards, forgetting every cached host look-up so that
// one test cannot leave host objects behind for the next.

#include <gtest/gtest.h>

#include <memory>

#include "host/document/stand_in_host.h"
#include "host/services/recording_assert_handler.h"

// Installs a hook for its lifetime (for tests that need no fixture).
class ScopedHost {
public:
    ScopedHost();
    ~ScopedHost();
    ScopedHost(const ScopedHost&) = delete;
    ScopedHost& operator=(const ScopedHost&) = delete;

    StandInHost& host() { return *host_; }

private:
    std::unique_ptr<StandInHost> host_;
};

// A hook with a recording assertion handler.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    StandInHost& host() { return scoped_->host(); }
    RecordingAssertHandler& asserts() { return *asserts_; }

private:
    std::unique_ptr<ScopedHost> scoped_;
    RecordingAssertHandler* asserts_ = nullptr;
};
