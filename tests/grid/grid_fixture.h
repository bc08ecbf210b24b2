#pragma once
// The fixture of the grid-algorithm tests: the stand-in host with paged
// memory, the grid services, a recording progress service and the module's
// component attached, so that algorithms are made by interface name as the
// tools make them; and the lattices the tests walk.

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>

#include "frame/iptr.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan.h"
#include "host/services/recording_progress.h"
#include "host_api/inax_progress.h"
#include "host_api/nax_entry_point.h"
#include "runtime/bit_vector.h"
#include "support/paged_fixture.h"
#include "support/synthetic_scanner.h"

class GridTest : public PagedTest {
protected:
    void SetUp() override {
        PagedTest::SetUp();
        ASSERT_TRUE(addGridServices(host()));
        progress_ = new RecordingProgress;
        host().addService(INaxProgress::kInterfaceName, progress_);
        void* made = nullptr;
        ASSERT_EQ(EntryPoint(nullptr, &made), 1);
        ASSERT_TRUE(host().attachComponent(static_cast<INaxUnknown*>(made)));
    }

    RecordingProgress& progress() { return *progress_; }

    // A new module object made by interface name through the host.
    template <class I>
    static IPtr<I> make() {
        return newHostObject<I>();
    }

    // The object itself, asked for by its class name.
    template <class C, class I>
    static C* asClass(I* object) {
        void* found = nullptr;
        if (object) object->queryInterface(C::kClassName, &found, false);
        return static_cast<C*>(found);
    }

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

inline std::vector<int> membersOf(const BitVector& bits) {
    std::vector<int> out;
    bits.forEachMember(1, [&](int i) {
        out.push_back(i);
        return true;
    });
    return out;
}
