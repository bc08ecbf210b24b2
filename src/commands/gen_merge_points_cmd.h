#pragma once
// GenMergePointsCmd ("Combine Point Objects", script "merge_point_objects"):
// joins the active point objects into one new point object. Every source
// keeps its placement: the new object holds each source's live points
// placed by its transform (INaxPoints::combineFrom), optionally one named
// cluster per source and double-precision coordinates. Apply makes the new
// object (named "Merged Points %1" by default, %1 the document's counter
// "MergedObjectNumber", which moves on after every apply) and hides the
// sources; a second apply replaces the first result. OK removes the
// sources; cancel removes the result and shows the sources again.
//
// Without double precision the new object holds floats, relative to a local
// origin kept in double (data/points/local_origin.h over the placed boxes
// of the sources, zero near zero) that becomes its placement: floats so
// keep the precision of the object's size wherever it sits, and whatever
// takes the object's points into the world (saving, other objects) adds
// the origin back. Sources of floats that are not moved keep their floats
// as they are (origin zero).
//
// When no new object could be made (the host gives no point set), apply
// leaves everything as it was; a script run then answers false, and the
// host ends it with cancel.

#include "frame/comp_base_cmd_int.h"
#include "frame/iptr.h"
#include "frame/iscriptable.h"
#include "geometry/nax_vector.h"

class INaxPoints;

class GenMergePointsCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    // The dialog's controls.
    static constexpr int kName = 0;
    static constexpr int kClusters = 1;
    static constexpr int kDoublePrecision = 2;

    GenMergePointsCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenMergePointsCmd"; }

    // No command or section current, at least two objects and two active,
    // not all empty, and every active object a point object.
    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    bool start() override;
    void onTextChanged(int id, const LumWString& text) override;
    void apply() override;
    bool ok() override;
    bool cancel() override;
    void finish() override {}

    IScriptCommand* declareScript() override;
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    bool recordScript(IScriptArgs* arguments) override;

    // Whether a result of this dialog exists (the sources are hidden).
    bool combined() const { return combined_; }

private:
    // The combined point set of every object (a reference held by the
    // answer), relative to `origin` (zero with double precision); null when
    // the host gives no new point set.
    IPtr<INaxPoints> combinePoints(bool doublePrecision, bool clusters, NaxVector& origin);

    bool combined_ = false;
};
