/*
 * Keeps the probe in one process-wide pointer, null until install sets it.
 */
#include "app/run_probe.h"

namespace {

RunProbe* gRunProbe = nullptr;

}  // namespace

void RunProbe::install(RunProbe* probe) {
    gRunProbe = probe;
}

RunProbe* RunProbe::installed() {
    return gRunProbe;
}
