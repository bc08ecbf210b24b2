#include "grid/grid_enveler.h"

#include <memory>
#include <vector>

#include "data/grid/inax_grid_array.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host_api/icomplex2d.h"
#include "host_api/itrist.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_alloc.h"

namespace {

// Puts the progress range in force at its making back when it goes.
class RangeKeeper {
public:
    explicit RangeKeeper(ProgressCallbackBase& progress) : progress_(progress) {
        progress_.getRaw(start_, end_, last_);
    }
    ~RangeKeeper() { progress_.setRaw(start_, end_, last_); }
    RangeKeeper(const RangeKeeper&) = delete;
    RangeKeeper& operator=(const RangeKeeper&) = delete;

    // Half h (0 or 1) of the range; nothing while reporting is off.
    void useHalf(int h) {
        if (start_ < 0) return;
        const int middle = start_ + (end_ - start_) / 2;
        int start, end, last;
        progress_.getRaw(start, end, last);
        progress_.setRaw(h == 0 ? start_ : middle, h == 0 ? middle : end_, last);
    }

private:
    ProgressCallbackBase& progress_;
    int start_ = 0, end_ = 0, last_ = 0;
};

}  // namespace

bool Grid_Enveler::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IGrid_Enveler*>(this),
                              IGrid_Enveler::kInterfaceName) ||
           Grid_Modifier::queryInterface(name, context, this, flag);
}

bool Grid_Enveler::setScan(INaxUnknown* scan, INaxPrecision* precision) {
    if (!bindScan(scan)) return false;
    takeScanProgress();
    if (precision) precision_.assign(precision);
    return true;
}

IComplex2D* Grid_Enveler::envel(BitVector* selection, bool useSelection) {
    if (!scan_) return nullptr;
    const BitVector* cells =
        useSelection && selection && selection->getNumSet() > 0 ? selection : valid_;
    IPtr<ITrist> trist = newHostObject<ITrist>();
    if (!trist) return nullptr;
    trist->setPoints(points_, normals_);
    trist->setScan(scan_);

    RangeKeeper range(*this);
    range.useHalf(0);
    GridWalk window(grid_, cells, 2);
    if (!window.ok()) return nullptr;
    const int length = window->rowLength();
    // The T2 of every column in the step before (the cell above), and of
    // this step; 0 where there is none.
    int memory = 2;
    if (length > memory) memory = lumDoubleCapacity(memory, length);
    std::vector<int> above(static_cast<size_t>(length) + 1, 0);
    std::vector<int> here(static_cast<size_t>(length) + 1, 0);
    const int firstRow = grid_->rowMin();
    const int rows = grid_->rowCount();

    beginReport();
    bool cancelled = false;
    window->begin(0);
    for (;;) {
        window->next(1);
        const int* upper = window->row(1);  // the earlier row
        const int* lower = window->row(0);
        int left = 0;  // the T2 of the previous column in this step
        for (int j = 0; j + 1 < length; ++j) {
            int t2 = 0;
            if (window->isValid(j, 1)) {
                const int t1 = trist->addTriangle(upper[j], lower[j], upper[j + 1]);
                t2 = trist->addTriangle(upper[j + 1], lower[j], lower[j + 1]);
                // The diagonal, from L_j to U_j+1 in both.
                trist->join(trist->nextEdge(t1), t2 ^ 1);
                // The upper edge, from U_j+1 to U_j, with the cell above.
                if (above[static_cast<size_t>(j)])
                    trist->join(trist->previousEdge(t1),
                                trist->nextEdge(above[static_cast<size_t>(j)]) ^ 1);
                // The left edge, from U_j to L_j, with the cell to the left.
                if (left) trist->join(t1, trist->previousEdge(left) ^ 1);
            }
            here[static_cast<size_t>(j)] = t2;
            left = t2;
        }
        above.swap(here);
        if (!report(window->rowNumber(0) - firstRow, rows)) {
            cancelled = true;
            break;
        }
        if (window->atEnd(0)) break;
    }
    endReport();
    if (cancelled) return nullptr;

    range.useHalf(1);
    IPtr<IComplex2D> mesh = newHostObject<IComplex2D>();
    if (!mesh) return nullptr;
    std::unique_ptr<BitVector> scratch(trist->newBitVector());
    if (!mesh->build(trist.get(), memory, this, scratch.get())) return nullptr;
    mesh->finalize(0, 0, 1, 1, 0);
    // The caller's reference.
    static_cast<INaxUnknown*>(mesh.get())->addRef();
    return mesh.get();
}
