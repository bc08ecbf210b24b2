#pragma once
// Analyze Point Grid: shows how the one active scan's grid lies. The user
// picks a grid row (S coordinate) and a grid column (T coordinate) in
// fields (each ranging over the grid's rows or columns, first to last) or
// by clicking a point; the points of that row and column are
// selected, and with "Locators" the least-squares planes of that row and
// column (the scan's locator of kind 0) are drawn as grids of lines over
// the scan's box. "Project" moves every grid point onto the unit sphere
// about the origin, for a look at the scanner's angular grid: the scan as
// it was before the first press comes back on cancel, and OK keeps the
// change as one undo step of the scan.
//
// Not scriptable: it runs from a `dialog "Analyze Point Grid"` line.

#include "data/display/nax_itr.h"
#include "frame/comp_base_cmd_int.h"
#include "frame/iptr.h"
#include "geometry/nax_vector.h"
#include "runtime/bit_vector.h"

class IHistoryItem;
class INaxScan;

class GenAnalyzePointGridCmd : public virtual CompBaseCmdInt {
public:
    // Control ids of the dialog.
    static constexpr int kShowS = 0;
    static constexpr int kS = 1;
    static constexpr int kShowT = 2;
    static constexpr int kT = 3;
    static constexpr int kLocators = 4;
    static constexpr int kProject = 5;

    // The lines of a plane's quadrilateral P0..P3: n segments joining edge
    // P1-P0 to edge P3-P2 and n joining edge P2-P0 to edge P3-P1, at equal
    // steps (tenths for n = 11), as separate segments (type 3). A
    // degenerate quadrilateral (P2 = P0 and P3 = P1, or P0 = P1 and P2 =
    // P3) draws nothing.
    class PlaneItr : public NaxItr {
    public:
        static constexpr const char kClassName[] = "PlaneItr";

        // Draws the four corners given (borrowed: they must outlive it).
        PlaneItr(const NaxVector* corners, int lines);

        bool queryInterface(const char* name, void* context, bool flag) override;
        const char* className() const override { return kClassName; }

        void reset(int arg) override;
        bool nextPrimitive(int* primitiveType) override;
        bool hasVertex(int* index) override;
        bool vertex(NaxVector* out) override;

    private:
        const NaxVector* p_;
        int n_;
        bool done_ = true;
        int primitives_ = 0;
        int i_ = -1;
        int j_ = 1;
    };

    GenAnalyzePointGridCmd();
    ~GenAnalyzePointGridCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenAnalyzePointGridCmd"; }

    // One scan active, not empty, no command running.
    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    bool start() override;
    void refresh() override;
    bool ok() override;
    bool cancel() override;
    void onIntChanged(int id, int value, int a) override;
    void onToggle(int id, int state) override;
    // A click on a point of the scan sets both fields to its cell.
    void onMouseUp(IGuiEvent* event) override;

    const NaxVector* sQuad() const { return sQuad_; }
    const NaxVector* tQuad() const { return tQuad_; }

private:
    // Redraws the planes asked for and selects the row and column.
    void updateDisplay();
    void project();

    BitVector saved_{10};
    NaxVector sQuad_[4];
    NaxVector tQuad_[4];
    // The scan before the first Project (null until then).
    IPtr<IHistoryItem> projected_;
};
