/*
 * Gives the commands short helpers around document objects and host services, with null objects
 * answered by null, false or a default. Helpers that call a host service bind it for that call
 * through a local SPtr and test it first, so a missing service does not stop the command. The
 * interface pointers looked up here are borrowed, and a caller must not release them.
 */
#include "commands/command_frame.h"

#include <charconv>
#include <string>

#include "data/points/ireal_p_array.h"
#include "frame/comp_base_cmd_int.h"
#include "frame/query_context.h"
#include "frame/translate_message.h"
#include "geometry/box3.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/idata_store.h"
#include "host_api/igen_gfx_service.h"
#include "host_api/igfx_renderer.h"
#include "host_api/igrid_normal_calculator.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_simple_dlg.h"
#include "host_api/ihistory_item.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_mesh.h"
#include "host_api/inax_points.h"
#include "host_api/inax_scan.h"
#include "host_api/iscan.h"
#include "tools/ipoint_history_state.h"
#include "tools/point_tool_frame.h"

namespace {

// The interface `I` of the object's model part of that name.
template <class I>
I* modelPartAs(INaxDocObject* object, const char* partName) {
    if (!object) return nullptr;
    INaxUnknown* part = object->modelPart(LumCString::borrowed(partName));
    if (!part) return nullptr;
    void* found = nullptr;
    if (!part->queryInterface(I::kInterfaceName, &found, false)) return nullptr;
    // Relies on the part having stored a pointer already converted to I, since a cast from void*
    // adjusts nothing.
    return static_cast<I*>(found);
}

}  // namespace

INaxPoints* iNaxPoints(INaxDocObject* object) {
    return modelPartAs<INaxPoints>(object, "PointModel");
}

INaxScan* iNaxScan(INaxDocObject* object) {
    return modelPartAs<INaxScan>(object, "ScanModel");
}

INaxMesh* iNaxMesh(INaxDocObject* object) {
    return modelPartAs<INaxMesh>(object, "GenModel");
}

bool pointCommandEnabled(IComponentCommandState* state, bool singleObject) {
    if (!state) return false;
    return !state->flag("inCommand") && !state->flag("sectionCurrent") &&
           (!singleObject || state->flag("singleObjectActive")) && state->activeTypeIs("Point") &&
           !state->flag("allObjectsEmpty");
}

void requestRedraw(int flag) {
    SPtr<IGfxRenderer> renderer;
    if (renderer) renderer->requestRedraw(flag);
}

void notifyModelChanged() {
    SPtr<IDataStore> store;
    if (store) store->notifyChanged(0, "Document/ModelInfo");
}

LumWString translated(const char* message) {
    LumWString text;
    return translateMessage(text, message);
}

LumWString decimalText(int value) {
    return LumWString::fromUtf8(std::to_string(value).c_str());
}

LumWString countText(int count, const char* one, const char* many) {
    LumWString text;
    const LumWString number = decimalText(count);
    // Only exactly 1 takes the singular; 0 uses the plural message.
    return translateMessage(text, count == 1 ? one : many, &number);
}

LumWString dialogText(IGuiDialogBuilder* dialog, int id) {
    LumWString text;
    if (dialog) dialog->getText(text, id, 0);
    return text;
}

SPtr<IPhaseService> phaseService() {
    return SPtr<IPhaseService>();
}

bool hasOrientedNormals(INaxPoints* points) {
    return points && points->hasNormals() && points->normalsUsable();
}

bool recordNormalsSnapshot(INaxPoints* points) {
    if (!points || !points->historyEnabled()) return false;
    return recordPointHistoryState(points, IPointHistoryState::kNormals);
}

Box3 placedBounds(INaxDocObject* object) {
    // Starts empty and is returned that way when the object is null or has no bounds.
    Box3 placed;
    NaxVector low, high;
    if (!object || !object->bounds(low, high, 1)) return placed;
    SPtr<IGenGfxService> gfx;
    Matrix4 transform;
    if (gfx) gfx->objectTransform(transform, object);
    // All eight corners are needed because a rotation can make any of them the extreme one. A unit
    // square turned by 45 degrees about z spans x from -0.71 to 0.71, while its low and high
    // corners alone both land at x = 0.
    NaxVector corners[8];
    Box3(low, high).corners(corners);
    for (const NaxVector& corner : corners)
        placed.extend(transform.transformPoint(corner));
    return placed;
}

bool refuse(const char* message, const LumWString& a1, const LumWString& a2, const LumWString& a3,
            const LumWString& a4, const LumWString& a5) {
    LumWString text;
    translateMessage(text, message, &a1, &a2, &a3, &a4, &a5);
    SPtr<IGuiSimpleDlg> messages;
    if (messages) messages->showMessage(IGuiSimpleDlg::kError, text, LumWString::space(), 0, 0, 0);
    // The answer is the same whether or not a dialog could be shown, so the caller stops either
    // way.
    return false;
}

LumWString numberText(double value) {
    char text[32];
    // to_chars writes no terminator, so one byte is held back for it. The shortest form of a
    // double takes at most 24 characters and fits. The decimal mark is a point in every locale.
    const auto written = std::to_chars(text, text + sizeof text - 1, value);
    *written.ptr = '\0';
    return LumWString::fromUtf8(text);
}

LumWString objectNameText(INaxDocObject* object) {
    LumWString name = object ? object->objectName() : LumWString();
    // An object with an empty name is treated like a missing one, so a message never has a gap
    // where the name belongs.
    return name.isEmpty() ? translated("the object") : name;
}

void warnOfFewPoints(CompBaseCmdInt& command, int fewPoints, const LumWString& text,
                     const char* sourceFile, int line) {
    // The command's objects are numbered from 1.
    for (int i = 1; i <= command.objectCount(); ++i) {
        INaxPoints* points = iNaxPoints(command.object(i));
        // Objects without a point set are passed over, not counted as having too few points.
        if (!points || points->liveCount() >= fewPoints) continue;
        SPtr<IGuiSimpleDlg> messages;
        if (messages)
            messages->showMessage(IGuiSimpleDlg::kWarning, text, LumWString::empty(), 0, 0, 0);
        else
            naxAssert("theSimpleDlg", sourceFile, line);
        // Leaves after the first object found, so several small objects still give one warning or
        // one assertion.
        return;
    }
}

bool scanGridSize(INaxScan* scan, int& rows, int& columns) {
    int rowMin = 0, rowMax = 0, columnMin = 0, columnMax = 0;
    // Cleared before the test, so a failure leaves no earlier sizes in the caller's variables.
    rows = columns = 0;
    if (!scan || !scan->gridExtent(rowMin, rowMax, columnMin, columnMax)) return false;
    // Both limits are included: rows 3 to 7 make 5.
    rows = rowMax - rowMin + 1;
    columns = columnMax - columnMin + 1;
    return true;
}

bool scanHasNormals(INaxScan* scan) {
    IScan* data = scan ? QueryCast<IScan>(scan->scanData()).get() : nullptr;
    // An array that exists but has no entries counts as no normals.
    return data && data->normals() && data->normals()->size() > 0;
}

// Computes without looking for existing normals, so a caller that wants to keep them asks
// scanHasNormals first.
void computeScanNormals(INaxScan* scan) {
    IScan* data = scan ? QueryCast<IScan>(scan->scanData()).get() : nullptr;
    if (!data) return;
    // The snapshot has to come before compute, or undo would bring back the new normals instead of
    // the former state.
    if (scan->isRecordingHistory())
        if (IHistoryItem* snapshot = scan->createHistoryState(1)) scan->addHistoryItem(snapshot);
    SPtr<IGrid_NormalCalculator> calculator;
    // compute runs only after the calculator has accepted the scan.
    if (calculator && calculator->setScan(data)) calculator->compute();
}
