#pragma once
// The stand-in host's triangulation settings widget (INaxTargetTriWidget,
// a new one per look-up). Its controls (ids from kFirstId):
//   id   key               control                    persisted as
//   950  "SpacingOn"       check box "Sample to Spacing"  "Spacing Enabled" (bool)
//   951  "Spacing"         number "Spacing"               "Spacing" (double)
//   952  "TargetOn"        check box "Target Triangles"   "Target Enabled" (bool)
//   953  "Triangles"       whole number "Triangles"       "Target" (int)
//   954  "Ratio"           whole number "Ratio", 1..100   "Ratio" (int)
//   955  "RemoveOverlap"   check box "Remove Overlap"     "Remove Overlap" (bool)
//   956  "OverlapDistance" number "Overlap Distance"      "Overlap Distance" (double)
// While it is in a dialog its values are the controls'; otherwise its own
// (update and detach take the dialog's). The advanced flags have no
// control. The overlap distance is 0 while "Remove Overlap" is off.
//
// Sampling (needsSampling, sample, sampledCount): while spacing is on and
// positive, the live points are thinned on a grid of cells of the spacing,
// the first point of each cell (in point order) staying; while a target is
// on, at most ratio x target / 2 points stay (the grid grows until they
// do). sampledCount, which has no points to look at, bounds the spacing's
// share by a surface inside the model's box: 2.31 x size^2 / spacing^2
// (hexagonal packing over twice the square of the model size).

#include <cstdint>
#include <vector>

#include "frame/iptr.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/inax_target_tri_widget.h"

class StandInTargetTriWidget : public virtual INaxTargetTriWidget {
public:
    static constexpr const char kClassName[] = "StandInTargetTriWidget";
    static constexpr int kSpacingOnId = 950;
    static constexpr int kSpacingId = 951;
    static constexpr int kTargetOnId = 952;
    static constexpr int kTargetId = 953;
    static constexpr int kRatioId = 954;
    static constexpr int kRemoveOverlapId = 955;
    static constexpr int kOverlapDistanceId = 956;

    static INaxUnknown* create(void** iface);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void init(int flag) override;
    void addToDialog(IGuiDialogBuilder* dialog) override;
    void persistWith(INaxGuiPersistence* persistence) override;
    bool spacingEnabled() override;
    void setSpacingEnabled(bool on) override;
    double spacing() override;
    void setSpacing(double spacing) override;
    bool targetEnabled() override;
    void setTargetEnabled(bool on) override;
    int target() override;
    void setTarget(int triangles) override;
    int ratio() override;
    void setRatio(int ratio) override;
    void advancedFlags(int& flags, int write) override;
    void setAdvancedFlags(int flags) override;
    bool removeOverlapEnabled() override;
    void setRemoveOverlapEnabled(bool on) override;
    double removeOverlapMaxDist() override;
    void setRemoveOverlapMaxDist(double distance) override;
    bool needsSampling(INaxPoints* points) override;
    int sample(INaxPoints* points, int flag) override;
    bool sampledCount(unsigned count, unsigned* out) override;
    void setModelSize(double size) override;
    void setDefaults(double spacing, int target) override;
    void update() override;
    void detach() override;

    double modelSize() const { return modelSize_; }
    double defaultSpacing() const { return defaultSpacing_; }
    int defaultTarget() const { return defaultTarget_; }

private:
    // The live points that a sampling keeps (point numbers, ascending).
    std::vector<int> keptPoints(INaxPoints* points);
    // The cap on kept points while a target is on (0: none).
    std::int64_t pointCap();

    IPtr<IGuiDialogBuilder> dialog_;
    bool spacingEnabled_ = true;
    double spacing_ = 0.0;
    bool targetEnabled_ = false;
    int target_ = 0;
    int ratio_ = 4;
    int flags_ = 0;
    bool removeOverlap_ = true;
    double overlapDistance_ = 0.0;
    double modelSize_ = 0.0;
    double defaultSpacing_ = 0.0;
    int defaultTarget_ = 0;
};
