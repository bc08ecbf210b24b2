#pragma once
// The stand-in host's memory checker: reports figures set by the test or
// program (in bytes) instead of the machine's, while it is active.

#include <atomic>
#include <cstdint>
#include <mutex>

#include "host_api/imem_checker.h"

class StandInMemChecker : public virtual IMemChecker {
public:
    struct Figures {
        std::uint64_t freePhysical = 0;
        std::uint64_t totalPhysical = 0;
        std::uint64_t freeSwap = 0;
        std::uint64_t totalSwap = 0;
        std::int64_t processUsed = 0;
    };

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInMemChecker"; }

    bool isActive() override { return active_.load(); }
    int memoryStatus(std::uint64_t* freePhysical, std::uint64_t* totalPhysical,
                     std::uint64_t* freeSwap, std::uint64_t* totalSwap, int unit) override;
    std::int64_t processMemoryUsed(int unit) override;

    void setActive(bool active) { active_.store(active); }
    void setFigures(const Figures& figures);
    // Makes memoryStatus answer -1 (with zero outputs).
    void setFailing(bool failing) { failing_.store(failing); }

private:
    std::atomic<bool> active_{true};
    std::atomic<bool> failing_{false};
    mutable std::mutex mutex_;
    Figures figures_;
};
