#pragma once
// Write CWK: the scan lines of every active point object into a CWK
// scanner-line file, the exchange format of line scanners (other programs
// read it; this system only writes it).
//
// File layout, little-endian, no gaps:
//   header, 20 bytes: "CWK", thirteen "_" (0x5F), the bytes 00 AF 01 00;
//   one record per scan line, in the scan-line utility's order: the bytes 3
//   and 0, a 32-bit count of the bytes that follow it (13 n + 130), the 4x4
//   identity matrix as sixteen doubles, the 16-bit point count (its low 16
//   bits: a line of 65536 points stores 0 there but all its records), then
//   n points of three floats and a zero byte.
// The lines are those of the scan-line utility bound with no mask: the live
// points of every line.
//
// The command is immediate (the save dialog asks for the name) and runs
// from a script as `write_cwk filename=FILE`. With several objects each
// file gets "_<i>" before the extension of the name's last component. A
// file that cannot be written completely is not left behind (an existing
// file of that name stays as it was): "Can't create file: %1" is shown,
// later objects are not written and the command fails. The writing shows
// its progress and stops within a few thousand points when the user
// cancels: the step then leaves none of its files (they are committed
// together at its end) and every file of those names as it was, and the
// command fails.

#include "frame/comp_base_cmd_int.h"
#include "frame/iscriptable.h"

class INaxDocObject;

// Writes the object's scan lines to `path` (module form), completely or
// not at all; on success the path joins the host's recent files. False when
// the object has no point set, the file could not be written or the user
// cancelled.
bool writeCWKFile(INaxDocObject* object, const LumWString& path);

class GenWriteCWKCmd : public virtual CompBaseCmdInt, public virtual IScriptable {
public:
    GenWriteCWKCmd();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenWriteCWKCmd"; }

    // No command running, point objects active, not all empty, with scan
    // lines.
    bool isEnabled(IComponentCommandState* state) override;
    // Asks for the name (unless a script gave one), then writes each object.
    // False when the dialog was cancelled, a file could not be written or
    // the user cancelled the writing.
    bool execute() override;

    IScriptCommand* declareScript() override;
    // filename := the script's "filename"; answers executeCommand's answer.
    bool runScript(IScriptArgs* arguments, int a, int b) override;
    bool recordScript(IScriptArgs* arguments) override;

private:
    LumWString fileName_;
};
