#pragma once
// Write QPX: every active point object or scan into a QPX point file of its
// own, the exchange format other programs read (this system only writes
// it).
//
// File layout, little-endian, unaligned, no gaps:
//   header, 32 bytes: "QPX" and a zero byte, the bytes 1 and 0, the 32-bit
//   record count, the colour flag, the grid flag (a scan), the normal flag
//   (a point object with normals), the unit code, 18 zero bytes;
//   one record per point in increasing index: x, y, z as floats, then red,
//   green, blue as floats (colour flag), row and column as 16-bit integers
//   (grid flag), the normal's x, y, z as floats (normal flag).
// A point object writes its points less the deleted ones; a scan its valid
// points. The unit code comes from the host's unit service (unitCode).
//
// Names: "<base>-<number>.qpx" in the save folder, number the object's place
// in the list ("%04d"); an empty base name gives "-0001.qpx" and on. A
// base name holding "/" or "\" is refused: it would leave the save folder.
// A file that cannot be written completely is not
// left behind: "Can't create file: %1" is shown once, no later object is
// written and the command fails; files written before stay. The writing
// shows its progress and stops within a few thousand points when the user
// cancels: the step then leaves none of its files (they are committed
// together at its end) and every file of those names as it was, and OK
// fails.

#include "frame/comp_base_cmd_int.h"
#include "frame/iscriptable.h"

class INaxDocObject;

// The unit code written for the host's unit index (without a unit service
// the index is 7, which writes 0).
int qpxUnitCode(int unitIndex);

enum class QpxWrite { Written, Skipped, Failed };

// Writes one object's file (module-form path), completely or not at all;
// an object that is neither a point object nor a scan is skipped. On
// success the path joins the host's recent files; Failed also when the user
// cancelled.
QpxWrite writeQPXFile(INaxDocObject* object, const LumWString& path, int unitCode);

class GenWriteQPXCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    GenWriteQPXCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenWriteQPXCmd"; }

    // No command running; point objects or scans active.
    bool isEnabled(IComponentCommandState* state) override;
    // A group with the text field "BaseName" (label "Base Name"); Apply hidden.
    void buildDialog(IGuiDialogBuilder* builder) override;
    // Clears the base name.
    bool start() override;
    // Writes one file per object; false when the base name was refused, a
    // file could not be written or the user cancelled.
    bool ok() override;

    IScriptCommand* declareScript() override;
    // The script's "filename" is the base name; an empty base name or one
    // with "/" or "\" is refused. Answers the script run's end (the files were written).
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    bool recordScript(IScriptArgs* arguments) override;
};
