#pragma once
// The scan-line commands that run one operation class over every active
// point object at once (no dialog, no script form):
//
//   GenCleanScanLinesCmd           "Clean Scanlines"            IPointLineCleaner
//   GenRemoveOutliersScanLinesCmd  "Remove Outliers Scanlines"  IPointLineOutlierRemover
//   GenShadeScanLinesCmd           "Shade Scanlines"            IPointLineShader
//
// Enabled when no command runs, the active objects are points and one of
// them has scan lines ("hasPointScanLines"), as is Split. Each holds the busy indicator
// with its text, makes a new operation object per object (attach, run),
// then asks for a redraw; Clean and Remove Outliers end the edit with 1.
// Shade shows each object shaded with back-facing colouring. The operation
// classes record the undo steps (a snapshot of every part for Clean and
// Remove Outliers, of the normals for Shade).
//
//   GenSplitScanLinesCmd  "Split Scanlines"  IPointLineSplitter  (no dialog)
//   GenMeshScanLinesCmd   "Mesh Scan Lines"  IPointLineMesher    (a dialog)
//
// Split makes one point object per scan of each object ("NAME/1", "NAME/2",
// ... in the point phase, through the host's object builder; the points on
// no line, when there are some, make one more after the scans') and hides
// the source; an object of one scan stays as it is. Mesh Scan Lines asks for
// Smooth (1..100, 3), Filter (degrees 0..90, 75), Sample (0..10, 1.5) and
// Overlap (0..10, 0.5, not used by the mesher) and on OK makes a mesh object
// (polygon phase, the source's name) of every active object with scan lines,
// hiding the source; objects without scan lines, and lines that give no
// triangle, are left as they are. The document's step of the command
// holds the objects made and hidden, so that undo takes them back.

#include "frame/comp_base_cmd_int.h"

// What the three share: the display name, the enabled test, the walk.
class GenScanLineCmd : public virtual CompBaseCmdInt {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    bool isEnabled(IComponentCommandState* state) override;

    // The enabled test of the scan-line commands.
    static bool scanLineTest(IComponentCommandState* state);

protected:
    // State word 0, the translated display name.
    explicit GenScanLineCmd(const char* displayName);
};

class GenCleanScanLinesCmd : public GenScanLineCmd {
public:
    GenCleanScanLinesCmd() : GenScanLineCmd("Clean Scanlines") {}
    const char* className() const override { return "GenCleanScanLinesCmd"; }
    bool execute() override;
};

class GenRemoveOutliersScanLinesCmd : public GenScanLineCmd {
public:
    GenRemoveOutliersScanLinesCmd() : GenScanLineCmd("Remove Outliers Scanlines") {}
    const char* className() const override { return "GenRemoveOutliersScanLinesCmd"; }
    bool execute() override;
};

class GenShadeScanLinesCmd : public GenScanLineCmd {
public:
    GenShadeScanLinesCmd() : GenScanLineCmd("Shade Scanlines") {}
    const char* className() const override { return "GenShadeScanLinesCmd"; }
    bool execute() override;
};

class GenSplitScanLinesCmd : public GenScanLineCmd {
public:
    GenSplitScanLinesCmd() : GenScanLineCmd("Split Scanlines") {}
    const char* className() const override { return "GenSplitScanLinesCmd"; }
    bool execute() override;
};

class GenMeshScanLinesCmd : public virtual CompBaseCmdInt {
public:
    enum Field { kSmooth = 0, kFilter = 1, kSample = 2, kOverlap = 3 };

    GenMeshScanLinesCmd();
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenMeshScanLinesCmd"; }

    // No command running and the active objects are points; objects
    // without scan lines are skipped by OK.
    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    bool ok() override;
};
