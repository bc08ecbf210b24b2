#pragma once
// GenSelectOverlapCmd ("Select Overlap", script "select_overlap"): selects
// the points where exactly two active point objects overlap, through one
// overlap finder: the points of each object that fall in cells (of the
// other's cube, at the voxel level 0..10, used as 5..9) occupied by the
// other. Editing the level previews the selection at once; OK keeps it,
// cancel puts both objects' selections back, and so does an OK whose
// selection the user stopped (it answers false). The dialog also lets the user
// place two markers on the model ("Define Distance by Selection") with the
// host's markers widget, the mouse and the space bar; the markers are only
// shown: the overlap test uses the level alone.

#include "commands/marker_pair.h"
#include "frame/comp_base_cmd_int.h"
#include "frame/iptr.h"
#include "frame/iscriptable.h"

class INaxMarkersWidget;
class IPointOverlapFinder;

class GenSelectOverlapCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // The dialog's controls.
    static constexpr int kLevel = 0;
    static constexpr int kSelection = 1;
    static constexpr int kFirstPoint = 2;
    static constexpr int kSecondPoint = 3;
    // The level at start and its range.
    static constexpr int kStartLevel = 5;
    static constexpr int kMaxLevel = 10;
    // The host's cursors: plain, placing the first and the second marker.
    static constexpr int kPlainCursor = 4;
    static constexpr int kFirstCursor = 15;
    static constexpr int kSecondCursor = 16;
    // The space bar's view event.
    static constexpr int kSpaceBar = MarkerPair::kSpaceBarEvent;

    GenSelectOverlapCmd();
    ~GenSelectOverlapCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenSelectOverlapCmd"; }

    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    bool start() override;
    void refresh() override;
    void apply() override;
    bool ok() override;
    bool cancel() override;
    void finish() override;
    void onToggle(int id, int state) override;
    void onNumberChanged(int id, double value, int flag) override;
    void onIntChanged(int id, int value, int flag) override;
    void onMouseUp(IGuiEvent* event) override;
    void onEvent(IGuiEvent* event) override;

    IScriptCommand* declareScript() override;
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    bool recordScript(IScriptArgs* arguments) override;

    int appliedLevel() const { return appliedLevel_; }

private:
    // The level edited: the selection follows at once, marker mode ends.
    void previewLevel();

    MarkerPair markers_;
    int appliedLevel_ = -1;
    int previousLevel_ = -1;
    bool cancelled_ = false;  // the user stopped the last apply's selection
    double measure_ = 0.0;
    IPtr<IPointOverlapFinder> selector_;
};
