#pragma once
// The helpers every command shares: the model parts of a document object,
// the enabled test of the point commands, redraw requests, the model-change
// notice, translated texts, the normals' state and operation objects created
// by interface name.

#include "frame/iptr.h"
#include "frame/lum_wstring.h"
#include "host_api/iphase_service.h"

class Box3;
class CompBaseCmdInt;
class IComponentCommandState;
class IGuiDialogBuilder;
class INaxDocObject;
class INaxMesh;
class INaxPoints;
class INaxScan;

// The dialog's standard buttons: OK, Cancel and Apply (showControl hides Apply).
constexpr int kOkButtonId = -20000;
constexpr int kCancelButtonId = -19999;
constexpr int kApplyButtonId = -19998;
// The state argument the commands pass to the dialog's isValid, setEnabled
// and isControlEnabled.
constexpr int kAnyControlState = -30000;
// The event of the host's "select none".
constexpr int kSelectNoneEvent = 259;
// The setting of the most triangles a mesh is drawn with as static geometry.
constexpr char kMaxStaticTrisSetting[] = "Graphics/Max Static Tris";

// The object's point set: its "PointModel" part asked for "INaxPoints".
// Null when the object is null, has no such part or the part refuses. No
// reference is added for the caller.
INaxPoints* iNaxPoints(INaxDocObject* object);
// The object's ordered scan: its "ScanModel" part asked for "INaxScan".
INaxScan* iNaxScan(INaxDocObject* object);
// The object's mesh: its "GenModel" part asked for "INaxMesh".
INaxMesh* iNaxMesh(INaxDocObject* object);

// The scan's row and column counts, from the least to the greatest row and
// column of its cells; false (both 0) for a scan without cells.
bool scanGridSize(INaxScan* scan, int& rows, int& columns);
// Whether the scan's data holds normals.
bool scanHasNormals(INaxScan* scan);
// Gives a scan without normals the host's grid normals, as an undo step of
// the scan's own.
void computeScanNormals(INaxScan* scan);

// The enabled test of a command on point objects: no command running, no
// section current, the active objects are points and not all of them empty;
// with `singleObject` exactly one object must be active as well.
bool pointCommandEnabled(IComponentCommandState* state, bool singleObject);

// Asks the host renderer for a redraw: 0 after a change of what is shown
// (selection, deleted points), 1 after point positions changed. Nothing
// happens without a renderer.
void requestRedraw(int flag);

// Tells the settings store's receivers that the document's model changed
// ("Document/ModelInfo"); nothing happens without a store.
void notifyModelChanged();

// The message in the user's language (translateMessage without arguments).
LumWString translated(const char* message);
// The number in decimal as a wide string.
LumWString decimalText(int value);
// A count with its noun, translated: `one` ("%1 row") for 1, else `many`
// ("%1 rows").
LumWString countText(int count, const char* one, const char* many);
// The text of a dialog control; empty without a dialog.
LumWString dialogText(IGuiDialogBuilder* dialog, int id);

// Tells the user why the command does not go on (a value it refuses, an
// object it cannot work on): `message` in the user's language with "%1" to
// "%5" filled by the arguments, through the host's message dialog as an
// error (nothing is shown without one). A host that runs the command from a
// script names this reason when the run fails. Answers false, so that a
// refusal reads `return refuse(...)`.
bool refuse(const char* message, const LumWString& a1 = LumWString(),
            const LumWString& a2 = LumWString(), const LumWString& a3 = LumWString(),
            const LumWString& a4 = LumWString(), const LumWString& a5 = LumWString());

// A number as a user writes it: the shortest decimal text that reads back
// as the same double ("0", "0.25", "1e-300").
LumWString numberText(double value);

// The object's name for messages; "the object" without one.
LumWString objectNameText(INaxDocObject* object);

// Whether the point set has normals and they are oriented consistently
// (hasNormals and normalsUsable: the usable flag alone is kept even while
// there are no normals). False for null.
bool hasOrientedNormals(INaxPoints* points);

// Records a snapshot of the point set's normals (and their oriented flag)
// as an undo step in its own history, when it records history: a command
// that changes normals calls it before anything touches them. False when
// nothing was recorded.
bool recordNormalsSnapshot(INaxPoints* points);

// The object's box as placed: the eight corners of its bounds
// (INaxDocObject::bounds with 1) moved by its placement transform (the
// host's graphics service; the identity without one), and the box around
// them. Empty when the object has no bounds.
Box3 placedBounds(INaxDocObject* object);

// Shows the warning `text` once, through the host's message dialog, when an
// object of the command has fewer than `fewPoints` live points; the command
// goes on either way. Without a message dialog the assertion "theSimpleDlg"
// is reported at the source file and line given.
void warnOfFewPoints(CompBaseCmdInt& command, int fewPoints, const LumWString& text,
                     const char* sourceFile, int line);

// The host's phase service, bound now (empty when the host has none).
// Commands that create or re-type document objects take their phases
// from it.
SPtr<IPhaseService> phaseService();

// A new operation object made by the host for the interface name, with one
// reference held by the answer; empty when the host makes none.
template <class I>
IPtr<I> createByName() {
    return newHostObject<I>();
}
