#pragma once
// Spherical Scan Debug: a look at the angular grid of the one active scan
// taken by a spherical scanner. Start hides every object that is not
// active, maps every point of the scan through its sphere locator (the
// unit direction from the scanner), draws the unit sphere's three great
// circles and the latitude arcs of the grid's rows, and turns the view
// towards the sphere; the scan then shows the mapped points, and "Toggle
// View" swaps them with its own. Closing the command puts the scan's own
// points back. The object's frame and one test point (a mapped point) go
// to the error stream as diagnostics.
//
// The mapped points are held in doubles, so that the scan's own points
// come back bit for bit however often they are swapped. A scan that is
// not spherical, or an object without scan data, is refused: start
// answers false and the objects it hid are shown again.
//
// Not scriptable: it runs from a `dialog "Spherical Scan Debug"` line.

#include "frame/comp_base_cmd_int.h"
#include "frame/iptr.h"

class IRealPArray;
class IScan;

class GenDebugSphericalScanCmd : public virtual CompBaseCmdInt {
public:
    // Control ids of the dialog.
    static constexpr int kToggleView = 0;
    static constexpr int kTestCoordinate1 = 1;
    static constexpr int kTestCoordinate2 = 2;
    static constexpr int kTestCoordinate3 = 3;

    GenDebugSphericalScanCmd();
    ~GenDebugSphericalScanCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenDebugSphericalScanCmd"; }

    // One point object, scan or mesh active, no command running.
    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    bool start() override;
    void refresh() override;
    void apply() override;
    void finish() override;
    void onToggle(int id, int state) override;
    void onNumberChanged(int id, double value, int a) override;

    // Whether the scan shows the mapped points now.
    bool showsMappedPoints() const { return toggled_; }
    // The mapped points (null before the dialog is built).
    IRealPArray* mappedPoints() const { return mapped_.get(); }

private:
    // Swaps the scan's points with the mapped ones.
    void toggleView();
    // Draws the great circles and the latitude arcs under `parent`; false
    // when the scan has no sphere locators.
    bool drawSphere(INaxUnknown* parent);

    IPtr<IScan> scan_;
    IPtr<IRealPArray> mapped_;
    bool toggled_ = false;
};
