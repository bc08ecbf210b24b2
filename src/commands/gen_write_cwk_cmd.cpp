/*
 * Turns the scan lines of point objects into binary line files, from the menu or from a script.
 * The name reaches fileName_ through the save dialog or runScript, and execute then hands
 * writeCWKFileInto to the shared per-object loop. That writer fills and finishes a file but leaves
 * the commit to its caller, so the single-file function and the command can share it.
 */
#include "commands/gen_write_cwk_cmd.h"

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "commands/output_files.h"
#include "commands/write_progress.h"
#include "data/io/os_path.h"
#include "data/io/safe_output_file.h"
#include "frame/lum_cstring.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "geometry/matrix4.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/imacro_mgr.h"
#include "host_api/inax_points.h"
#include "host_api/iscan_line_util.h"
#include "host_api/iscript_factory.h"

namespace {

constexpr const char kWriteCwkSource[] = "gen/gendebugpointcmds";

constexpr unsigned char kHeader[20] = {'C',  'W',  'K',  0x5F, 0x5F, 0x5F, 0x5F, 0x5F, 0x5F, 0x5F,
                                       0x5F, 0x5F, 0x5F, 0x5F, 0x5F, 0x5F, 0x00, 0xAF, 0x01, 0x00};

bool writeLine(SafeOutputFile& file, IScanLineRecord& line, WriteProgress& progress) {
    const int n = line.pointCount();
    // One step for the record itself, so a line without points still counts; it pairs with the 1
    // added per line in the caller's total.
    if (!progress.step()) return false;
    static constexpr unsigned char kLead[2] = {3, 0};
    if (!file.write(kLead, sizeof kLead)) return false;
    // The length is 128 bytes of matrix, 2 of count and 13 per point: 2 points give 156.
    if (!file.writeI32LE(static_cast<int32_t>(13LL * n + 130))) return false;
    const Matrix4& identity = *Matrix4::identity();
    if (!file.writeDoublesLE(&identity.m[0][0], 16)) return false;
    // A line of 65537 points stores 1 here, while the length above still tells the full number:
    // (852111 - 130) / 13.
    if (!file.writeU16LE(static_cast<uint16_t>(n & 0xFFFF))) return false;
    for (int j = 1; j <= line.pointCount(); ++j) {
        if (!progress.step()) return false;
        const NaxVector p = line.point(j);
        const float xyz[3] = {static_cast<float>(p.x), static_cast<float>(p.y),
                              static_cast<float>(p.z)};
        static constexpr unsigned char kZero = 0;
        if (!file.writeFloatsLE(xyz, 3) || !file.write(&kZero, 1)) return false;
    }
    return true;
}

// The object's file for `path` into `file`, complete and finished, not yet
// committed (FileWriter). The progress counts every line record and every
// point; false when the user cancelled.
bool writeCWKFileInto(INaxDocObject* object, const LumWString& path, SafeOutputFile& file) {
    INaxPoints* points = iNaxPoints(object);
    if (!points) return false;
    if (!file.open(path) || !file.write(kHeader, sizeof kHeader)) return false;
    SPtr<IScanLineUtil> lines;
    // Without the utility, or with no lines, both loops below are skipped and the file is the
    // 20-byte header alone.
    if (lines) lines->bind(points->scanLineSource(), nullptr);
    const int lineCount = lines ? lines->lineCount() : 0;
    int64_t records = 0;
    // The total must match the steps writeLine takes, so lines of 3 and 5 points make 4 + 6 = 10.
    // Null lines are left out in both passes.
    for (int i = 1; i <= lineCount; ++i)
        if (IScanLineRecord* line = lines->line(i)) records += 1 + line->pointCount();
    WriteProgress progress(records);
    for (int i = 1; i <= lineCount; ++i) {
        IScanLineRecord* line = lines->line(i);
        if (line && !writeLine(file, *line, progress)) return false;
    }
    return file.finish() && progress.finish();
}

}  // namespace

bool writeCWKFile(INaxDocObject* object, const LumWString& path) {
    return writeOneFile(writeCWKFileInto, object, path);
}

GenWriteCWKCmd::GenWriteCWKCmd() {
    setText(translated("Write CWK"));
    setStateWord(0);
}

bool GenWriteCWKCmd::queryInterface(const char* name, void* context, bool flag) {
    // The cast matters: IScriptable is a virtual base, so its pointer can differ from this.
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenWriteCWKCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && state->activeTypeIs("Point") &&
           !state->flag("allObjectsEmpty") && state->flag("hasPointScanLines");
}

bool GenWriteCWKCmd::execute() {
    SPtr<IMacroMgr> macros;
    // Without a macro manager this is false, and the dialog opens even when fileName_ already
    // holds a name.
    const bool replayed = macros && macros->check(1);
    // A replay without a name asks like a user would, so the file lands
    // somewhere known.
    if (!replayed || fileName_.isEmpty()) {
        if (!askSaveFileName(fileName_, proposedFileName(currentObject(), ".cwk"),
                             "CWK Files (*.cwk)"))
            return false;
    }
    BusyIndicator busy(translated("Writing files..."));
    return writeEachObject(*this, currentObject(), fileName_, "_%1.cwk", writeCWKFileInto,
                           kWriteCwkSource, __LINE__);
}

IScriptCommand* GenWriteCWKCmd::declareScript() {
    ScriptDeclaration script("write_cwk");
    script.addString("filename", 1);
    return script.command();
}

bool GenWriteCWKCmd::runScript(IScriptArgs* arguments, int, int) {
    LumWString given;
    if (arguments) arguments->getString(LumCString::borrowed("filename"), given);
    // fileName_ outlives a run, so without this a script that gives no name would reuse the
    // previous one. A name that cannot be converted ends the run before execute, leaving fileName_
    // to whatever enteredPath put there.
    fileName_.clear();
    if (!given.isEmpty() && !enteredPath(given, &fileName_)) {
        reportCantCreate(given, kWriteCwkSource, __LINE__);
        return false;
    }
    return executeCommand();
}

bool GenWriteCWKCmd::recordScript(IScriptArgs* arguments) {
    // Stored under the key that runScript reads, so a recorded run can be given back its name.
    if (arguments) arguments->setString(LumCString::borrowed("filename"), shownPath(fileName_));
    return true;
}
