#pragma once
// Write AC: each active scan into an AC contour file, the exchange format
// other programs read (this system only writes it).
//
// File layout: a text header of keyword lines, each ending CR LF, then three
// binary tables, little-endian, with no padding:
//   - "II", "POINTSET_3D_CONTOUR <file name>", "MODIFIED dd.mm.yyyy
//     hh:mm:ss", "NUMBER_OF_POINTS n";
//   - "FIRST_DATA_BYTE", "FIRST_COLOR_TABLE_BYTE" (scans with colours only)
//     and "FIRST_PIXEL_TABLE_BYTE", each followed by a field of ten blanks
//     that is filled with the section's byte offset, right-aligned, once
//     the section starts;
//   - "PIXEL_TABLE_MAX_X/Y": the next multiple of 8 above the column and
//     row extent; four constant lines; "RASTER_X/Y": the column and row
//     spacing x 1000; "ORIENTATION dx dy dz 1.0" (the scan direction);
//     numbers so far with 6 significant digits;
//   - "TRANSFORMATION_ROW1..4": the columns -b, -a, -d of the grid axes made
//     orthonormal against d, and "MINIMUM/MAXIMUM_X/Y/Z": the box x 1000;
//     numbers with 6 decimals;
//   - the points x 1000 as floats; the colours as bytes (component x 255.99,
//     held to 0..255); the pixel table: column and row less their bases as
//     16-bit integers (a base is the least index when that is negative,
//     else 0).
// Every point of the scan's point array is written.
//
// The command is immediate (the save dialog asks for the name, proposing
// "<save folder>/<object name>.ac") and runs from a script as `write_ac`.
// Several scans get "_<i>" before the extension of the name's last
// component. A file that cannot be written completely is not left behind:
// "Can't create file: %1" is shown, later scans are not written and the
// command fails. The writing shows its progress and stops within a few
// thousand points when the user cancels: the step then leaves none of its
// files (they are committed together at its end) and every file of those
// names as it was, and the command fails.

#include "frame/comp_base_cmd_int.h"
#include "frame/iscriptable.h"

class INaxDocObject;

// Writes the scan's file (module-form path), completely or not at all; on
// success the path joins the host's recent files. False when the object is
// no scan, the file could not be written or the user cancelled.
bool writeACFile(INaxDocObject* object, const LumWString& path);

class GenWriteACCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    GenWriteACCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenWriteACCmd"; }

    // No command running; scans active.
    bool isEnabled(IComponentCommandState* state) override;
    // Asks for the name (unless a replay holds one), then writes each scan.
    // False when the dialog was cancelled, a file could not be written or
    // the user cancelled the writing.
    bool execute() override;

    IScriptCommand* declareScript() override;
    // Answers executeCommand's answer.
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    bool recordScript(IScriptArgs*) override { return true; }

private:
    LumWString fileName_;
};
