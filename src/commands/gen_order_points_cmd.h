#pragma once
// GenOrderPointsCmd, "Order Scanlines": turns point objects with line-scan
// data into new ordered scans. Every worked object gets a line handler
// ("IPointLineHandler") that removes outliers, reduces noise and rasterises
// runs of its lines into grids with the dialog's limits (cell size, longest
// edge, view deviation, filter angle); each grid becomes a new document
// object in the scan phase, named after its source ("NAME", or "NAME / 1",
// "NAME / 2", ... for several), and the sources are hidden while the dialog
// is open.
//
// Start drops the objects without scan lines (with a message; none left:
// the command does not start) and proposes the cell size from the objects'
// extents and point counts. The first Apply makes the handlers (the
// initialisation, abortable) and proposes the longest edge from their
// spacing; every Apply replaces the results of the one before. OK shows
// the sources again and keeps the results, removing the sources when "Keep
// Original Data" is off (OK before any Apply makes nothing and keeps the
// sources; after Applies that made no scan it fails with a message and
// keeps the sources); Cancel removes the results and shows the sources.
// Not scriptable.

#include "data/arrays/dyn_array.h"
#include "frame/comp_base_cmd_int.h"

class IPointLineHandler;

class GenOrderPointsCmd : public virtual CompBaseCmdInt {
public:
    enum Field {
        kOutliersEnable = 0,
        kOutlierSpacing = 1,
        kSmoothEnable = 2,
        kSmoothRadius = 3,
        kOrderSpacing = 4,
        kOrderMaxEdgeLength = 5,
        kOrderMaxViewDeviation = 6,
        kFilterAngle = 7,
        kKeepOldData = 8,
    };
    // The most scans one object may give.
    static constexpr int kMaxScans = 100;

    GenOrderPointsCmd();
    ~GenOrderPointsCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenOrderPointsCmd"; }
    int isScriptable() override { return 0; }

    // No command running, the active objects are points, not all empty.
    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    void onToggle(int id, int state) override;
    // The outlier spacing follows "Remove Outliers", the slider "Reduce
    // Noise".
    void refresh() override;
    bool start() override;
    void apply() override;
    bool ok() override;
    bool cancel() override;
    void finish() override;

    int handlerCount() const { return handlers_.count(); }
    int createdCount() const { return created_.count(); }

private:
    // New handlers for the objects, attached; false (none held) when one
    // cannot attach. Each successful attach adds the handler's spacing
    // estimate to `spacingSum` and steps `split` (when given); false also
    // when the user cancelled there.
    bool makeHandlers(double* spacingSum, class LumProgressSplit* split);
    // The first Apply's preparation: the handlers and the edge length.
    void initialize();
    void releaseHandlers();
    void removeCreated();
    void showSources();

    DynArray<IPointLineHandler*> handlers_;  // one reference each
    DynArray<INaxDocObject*> created_;
    bool initialized_ = false;
    bool applied_ = false;
};
