#pragma once
// The fixture of the grid-algorithm tests: the module attached to the
// stand-in host (ModuleTest), the grid services and a recording progress
// service, so that algorithms are made by interface name as the tools make
// them; and the lattices the tests walk.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "frame/iptr.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan.h"
#include "host/services/recording_progress.h"
#include "host_api/inax_progress.h"
#include "runtime/bit_vector.h"
#include "support/bit_vector_members.h"
#include "support/module_fixture.h"
#include "support/synthetic_scanner.h"

class GridTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(addGridServices(host()));
        progress_ = new RecordingProgress;
        host().addService(INaxProgress::kInterfaceName, progress_);
    }

    RecordingProgress& progress() { return *progress_; }

private:
    RecordingProgress* progress_ = nullptr;
};

// A scan along +z of rows x columns cells, cell (r, c) at
// (c + offset, r, height(r, c)), every cell for which `present` answers
// true holding a valid point; numbered row by row.
inline IPtr<StandInScan> lattice(int rows, int columns,
                                 const std::function<double(int, int)>& height = nullptr,
                                 const std::function<bool(int, int)>& present = nullptr,
                                 double offset = 0) {
    IPtr<StandInScan> scan(new StandInScan);
    scan->setScanType(0);
    for (int r = 1; r <= rows; ++r)
        for (int c = 1; c <= columns; ++c)
            if (!present || present(r, c))
                scan->addPoint(r, c, NaxVector(c + offset, r, height ? height(r, c) : 0));
    return scan;
}

inline BitVector setOf(std::initializer_list<int> members) {
    BitVector out;
    for (int m : members)
        out.set(m);
    return out;
}
