#pragma once
// The grid tools that select by a threshold on a measure of the scan
// (PointGridSliverSelector, PointGridAreaSelector): one shape over two
// algorithms. attach binds the algorithm to the scan's data with the scan's
// own selection (no undo step); select and revert pass on to it and tell
// the scan (1, 0, null) where the tool says; threshold answers the
// algorithm's measure (the sliver selector's mean edge, the area
// selector's total area), or the tool's default while unbound.

#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host_api/inax_scan.h"
#include "tools/grid_tool_frame.h"

template <class Interface, class Algorithm, class Traits>
class PointGridThresholdSelector : public virtual Interface {
public:
    // Answers the class name, the interface name and "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, Traits::kClassName) ||
               matchInterfaceName(name, context, static_cast<Interface*>(this),
                                  Interface::kInterfaceName);
    }
    const char* className() const override { return Traits::kClassName; }

    bool attach(INaxUnknown* object) override {
        INaxScan* scan = scanToAttach(scan_, object);
        if (!scan) return false;
        scan_ = scan;
        algorithm_ = newHostObject<Algorithm>();
        if (!algorithm_ || !algorithm_->setScan(scan_->scanData(), scan_->selection())) {
            algorithm_.release();
            return false;
        }
        return true;
    }
    void select(double threshold) override {
        if (!bound()) return;
        algorithm_->select(threshold);
        scan_->notifyChanged(1, 0, nullptr);
    }
    void reserved() override {
        if (bound()) algorithm_->reserved();
    }
    void revert() override {
        if (!bound()) return;
        algorithm_->restore();
        if (Traits::kRevertNotifies) scan_->notifyChanged(1, 0, nullptr);
    }
    double threshold() override {
        return bound() ? Traits::measure(*algorithm_) : Traits::kUnbound;
    }

    Algorithm* algorithm() const { return algorithm_.get(); }

private:
    bool bound() const { return scan_ && algorithm_; }

    INaxScan* scan_ = nullptr;  // not owned
    IPtr<Algorithm> algorithm_;
};
