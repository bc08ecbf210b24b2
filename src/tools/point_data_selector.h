#pragma once
// PointDataSelector: the operation class of the best-data merge of point
// objects (IPointDataSelector). Each source is passed to the merge through a
// point-set view of the object, kept until the tool goes. Registered; made
// by the interface name "IPointDataSelector".

#include <memory>
#include <vector>

#include "tools/ipoint_data_selector.h"

class Complex0D_DataSelector;
class PointSetView;

class PointDataSelector : public virtual IPointDataSelector {
public:
    static constexpr const char kClassName[] = "PointDataSelector";

    PointDataSelector();
    PointDataSelector(const PointDataSelector&) = delete;
    PointDataSelector& operator=(const PointDataSelector&) = delete;
    ~PointDataSelector() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void addSource(INaxPoints* points) override;
    void setThreshold(double distance) override;
    int run(RealPArray* points, RealPArray* normals, bool* oriented) override;

    Complex0D_DataSelector& selector() { return *selector_; }

private:
    std::vector<std::unique_ptr<PointSetView>> views_;
    std::unique_ptr<Complex0D_DataSelector> selector_;
};
