#include "commands/gen_reload_scans_cmd.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "data/grid/inax_grid_array.h"
#include "data/points/real_p_array.h"
#include "frame/host_hook.h"
#include "frame/query_context.h"
#include "frame/translate_message.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_simple_dlg.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_points.h"
#include "host_api/inax_scan.h"
#include "host_api/iscan.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_progress_split.h"
#include "tools/ipoint_grid_reloader.h"
#include "tools/ipoint_reloader.h"

namespace {

constexpr char kReloadScansSource[] = "gendebugpointgridcmds";
constexpr int kLineStartType = 1288;
constexpr int kLineReloadType = 1354;

bool isOfType(INaxDocObject* object, const char* type) {
    return object && object->isType(LumCString::borrowed(type));
}

// A 64-bit FNV-1a digest of values, byte by byte.
class Digest {
public:
    template <class T>
    void add(const T& value) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(&value);
        for (std::size_t k = 0; k < sizeof(T); ++k)
            hash_ = (hash_ ^ bytes[k]) * 1099511628211ull;
    }
    // The point's position, its normal and colour when the arrays have them.
    void addPoint(const IRealPArray& positions, const IRealPArray* normals, int i) {
        double p[3] = {0, 0, 0};
        positions.getDoubles(i, p);
        for (double c : p)
            add(c);
        if (normals && normals->getDoubles(i, p)) {
            for (double c : p)
                add(c);
        }
        float rgb[3];
        if (positions.getColorFloats(i, rgb)) {
            for (float c : rgb)
                add(c);
        }
    }
    std::uint64_t value() const { return hash_; }

private:
    std::uint64_t hash_ = 14695981039346656037ull;
};

// What a reload can change in an object, as one digest: the points it holds
// (live points of a point object, points with data of a scan) in order,
// with their normals, colours and, for a scan, cells. Equal digests before
// and after a reload mean it changed nothing.
std::uint64_t reloadedDataDigest(INaxDocObject* o) {
    Digest digest;
    if (INaxPoints* points = isOfType(o, "Point") ? iNaxPoints(o) : nullptr) {
        const RealPArray* positions = points->positions();
        const BitVector* deleted = points->deletedBits();
        const IRealPArray* normals = points->hasNormals() ? points->normals() : nullptr;
        const int n = positions ? positions->size() : 0;
        for (int i = 1; i <= n; ++i) {
            if (deleted && deleted->isSet(i)) continue;
            digest.add(1);
            digest.addPoint(*positions, normals, i);
        }
    } else if (INaxScan* scan = isOfType(o, "Scan") ? iNaxScan(o) : nullptr) {
        const RealPArray* positions = scan->points();
        const BitVector* held = scan->pointMask();
        IScan* data = QueryCast<IScan>(scan->scanData()).get();
        const IRealPArray* normals = data ? data->normals() : nullptr;
        const INaxGridArray* grid = data ? data->grid() : nullptr;
        const int n = positions ? positions->size() : 0;
        for (int i = 1; i <= n; ++i) {
            if (held && !held->isSet(i)) continue;
            digest.add(2);
            digest.addPoint(*positions, normals, i);
            if (grid && i <= grid->size()) {
                const NaxGridPoint cell = grid->at(i);
                digest.add(static_cast<int>(cell.row));
                digest.add(static_cast<int>(cell.col));
            }
        }
    }
    return digest.value();
}

}  // namespace

GenReloadScansCmd::GenReloadScansCmd() {
    setText(translated("Reload Scans"));
}

bool GenReloadScansCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenReloadScansCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand");
}

void GenReloadScansCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(1, translated("Parameters"), 1);
    builder->addEdit({LumCString::borrowed("Target"), kTarget}, translated("Target"), 2, 1, 1, 0, 0,
                     0);
    builder->endGroup();
    builder->showControl(kApplyButtonId, false);
}

bool GenReloadScansCmd::start() {
    pointRatio_ = 1.0;
    scanScale_ = 1.0;
    total_ = 0;
    int counted = 0, full = 0;
    for (int j = 1; j <= objectCount(); ++j) {
        INaxDocObject* o = object(j);
        if (isOfType(o, "Point")) {
            INaxPoints* points = iNaxPoints(o);
            if (!points) continue;
            full += points->hasFullData() ? 1 : 0;
            total_ += points->fullDataInfo().fullPointCount;
            ++counted;
        } else if (isOfType(o, "Scan")) {
            INaxScan* scan = iNaxScan(o);
            if (!scan) continue;
            full += scan->hasFullData() ? 1 : 0;
            total_ += scan->settings().fullPointCount;
            ++counted;
        } else if (!isOfType(o, "Polygon")) {  // a mesh holds nothing to reload: skipped
            naxAssert("0", kReloadScansSource, kLineStartType);
        }
    }
    if (IGuiDialogBuilder* d = dialog()) {
        d->setIntRange(kTarget, 0, total_, 1);
        d->setInt(kTarget, total_);
    }
    if (full < counted) {
        SPtr<IGuiSimpleDlg> messages;
        if (messages) {
            LumWString text;
            const LumWString a = decimalText(full), b = decimalText(counted);
            translateMessage(text, "Full data only available for %1 or %2 scans.", &a, &b);
            messages->showMessage(IGuiSimpleDlg::kError, text, LumWString::fromUtf8(" "), 0, 0, 0);
        }
    }
    return true;
}

bool GenReloadScansCmd::ok() {
    const int target = dialog() ? dialog()->getInt(kTarget) : 0;
    // A target of 0 would make the step infinite and the share 0, a total
    // of 0 divide by zero: nothing is reloaded.
    if (total_ < 1) return refuse("Nothing to reload: no object has a file with points to reload.");
    if (target < 1) return false;
    BusyIndicator busy(translated("Loading full data"));
    scanScale_ = std::max(1.0, std::sqrt(0.95 * total_ / target));
    pointRatio_ = static_cast<double>(target) / total_;
    std::vector<std::uint64_t> before;
    for (int i = 1; i <= objectCount(); ++i)
        before.push_back(reloadedDataDigest(object(i)));
    IPtr<INaxProgressSplit> split = newHostObject<INaxProgressSplit>();
    if (split) split->begin(objectCount());
    bool changed = false;
    for (int i = 1; i <= objectCount(); ++i) {
        reloadObject(object(i));
        changed = changed || reloadedDataDigest(object(i)) != before[static_cast<size_t>(i - 1)];
        if (split) split->step();
    }
    requestRedraw(0);
    // Objects that were not thinned since they were opened (or whose file
    // gives back what they hold), with a target that keeps every point they
    // hold: a run that changed nothing fails and says why.
    if (!changed) {
        return refuse(
            "Nothing was reloaded: every object holds all the points it can get back, and a "
            "target of %1 of %2 points keeps them all.",
            decimalText(target), decimalText(total_));
    }
    return true;
}

void GenReloadScansCmd::reloadObject(INaxDocObject* o) {
    if (isOfType(o, "Point")) {
        // The host may make no point reloader: the object is skipped.
        // Its normals, colours and other attributes stay: a reload brings
        // points back, it does not strip what they carry.
        IPtr<IPointReloader> reloader = createByName<IPointReloader>();
        if (reloader && reloader->attach(iNaxPoints(o))) reloader->reload(pointRatio_, 1);
    } else if (isOfType(o, "Scan")) {
        IPtr<IPointGridReloader> reloader = createByName<IPointGridReloader>();
        if (!reloader) return;
        reloader->attach(iNaxScan(o));
        reloader->reload(scanScale_);
    } else if (!isOfType(o, "Polygon")) {  // a mesh holds nothing to reload: skipped
        naxAssert("0", kReloadScansSource, kLineReloadType);
    }
}
