/*
 * Answers memory queries from figures that a caller sets, scaled to the unit asked for. One mutex
 * covers setting and reading the figures, so a query sees the old set or the new one and not a
 * mixture.
 */
#include "host/services/stand_in_mem_checker.h"

#include "frame/query_context.h"

bool StandInMemChecker::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IMemChecker*>(this),
                              IMemChecker::kInterfaceName);
}

int StandInMemChecker::memoryStatus(std::uint64_t* freePhysical, std::uint64_t* totalPhysical,
                                    std::uint64_t* freeSwap, std::uint64_t* totalSwap, int unit) {
    // Keeps the divisions below away from zero: with 4096 bytes free, unit 1024 answers 4, while
    // unit 0 counts as 1 and answers 4096.
    if (unit < 1) unit = 1;
    std::lock_guard lock(mutex_);
    const bool failing = failing_.load();
    *freePhysical = failing ? 0 : figures_.freePhysical / unit;
    *totalPhysical = failing ? 0 : figures_.totalPhysical / unit;
    *freeSwap = failing ? 0 : figures_.freeSwap / unit;
    *totalSwap = failing ? 0 : figures_.totalSwap / unit;
    return failing ? -1 : 0;
}

std::int64_t StandInMemChecker::processMemoryUsed(int unit) {
    if (unit < 1) unit = 1;
    std::lock_guard lock(mutex_);
    return figures_.processUsed / unit;
}

void StandInMemChecker::setFigures(const Figures& figures) {
    std::lock_guard lock(mutex_);
    figures_ = figures;
}
