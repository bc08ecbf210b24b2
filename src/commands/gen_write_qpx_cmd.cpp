#include "commands/gen_write_qpx_cmd.h"

#include <cstdio>
#include <cstring>

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "commands/output_files.h"
#include "commands/step_files.h"
#include "commands/write_progress.h"
#include "data/grid/inax_grid_array.h"
#include "data/io/byte_order.h"
#include "data/io/safe_output_file.h"
#include "data/points/real_p_array.h"
#include "frame/lum_cstring.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "frame/translate_message.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/inax_points.h"
#include "host_api/inax_scan.h"
#include "host_api/iscan.h"
#include "host_api/iscript_factory.h"
#include "host_api/iunit_service.h"
#include "runtime/bit_vector.h"
#include "runtime/lum_progress_split.h"
#include "tools/grid_tool_frame.h"

namespace {

constexpr const char kWriteQpxSource[] = "gen/gendebugpointcmds";
constexpr int kBaseName = 0;
// Without a unit service the current unit is taken as index 7.
constexpr int kUnitWithoutService = 7;

// What one object writes: its points, the arrays they come from, the flags.
struct QpxSource {
    BitVector written{10};
    IRealPArray* points = nullptr;
    IRealPArray* normals = nullptr;
    INaxGridArray* grid = nullptr;
};

bool findSource(INaxDocObject* object, QpxSource& source) {
    if (INaxPoints* points = iNaxPoints(object)) {
        source.points = points->positions();
        if (!source.points) return false;
        source.written.setAll(source.points->size());
        if (BitVector* deleted = points->deletedBits()) source.written.andNot(*deleted);
        source.normals = points->normals();
        return true;
    }
    if (INaxScan* scan = iNaxScan(object)) {
        source.points = scan->points();
        IScan* data = scanDataOf(scan);
        if (!source.points || !data) return false;
        source.grid = data->grid();
        if (!source.grid) return false;
        scan->copyValidPoints(source.written);
        return true;
    }
    return false;
}

bool writeRecords(SafeOutputFile& file, const QpxSource& source, bool colours,
                  WriteProgress& progress) {
    unsigned char record[36];
    const int n = source.points->size();
    for (int i = source.written.nextSet(-1); i > 0 && i <= n; i = source.written.nextSet(i)) {
        if (!progress.step()) return false;
        unsigned char* at = record;
        float values[3] = {0.0f, 0.0f, 0.0f};
        const auto put = [&at](const float* v) {
            for (int k = 0; k < 3; ++k, at += 4) {
                uint32_t bits;
                std::memcpy(&bits, &v[k], sizeof bits);
                byte_order::storeLE32(at, bits);
            }
        };
        source.points->getFloats(i, values);
        put(values);
        if (colours) {
            source.points->getColorFloats(i, values);
            put(values);
        }
        if (source.grid) {
            const NaxGridPoint cell = source.grid->at(i);
            byte_order::storeLE16(at, static_cast<uint16_t>(cell.row));
            byte_order::storeLE16(at + 2, static_cast<uint16_t>(cell.col));
            at += 4;
        }
        if (source.normals) {
            values[0] = values[1] = values[2] = 0.0f;
            source.normals->getFloats(i, values);
            put(values);
        }
        if (!file.write(record, static_cast<std::size_t>(at - record))) return false;
    }
    return true;
}

// A base name that holds a folder ("out/part", "/data/part") names where
// its files go; a bare one ("part", or empty) puts them in the save folder.
bool namesItsFolder(const LumWString& base) {
    return base.findChar(u'/') >= 0 || base.findChar(u'\\') >= 0;
}

int currentUnitCode() {
    SPtr<IUnitService> units;
    return qpxUnitCode(units ? units->currentUnit() : kUnitWithoutService);
}

// "<base>-<number>.qpx".
LumWString qpxName(const LumWString& base, int i) {
    char number[16];
    std::snprintf(number, sizeof number, "%04d", i);
    const LumWString numberText(number);
    LumWString name;
    return translateMessage(name, "%1-%2.qpx", &base, &numberText);
}

// The i-th file's path: the name in `folder` (the save folder) for a bare
// base, the name as a path the user gives for a base that holds a folder
// (relative to the working directory, as every such path). False when that
// has no path (a "\" in it, which the system's paths read as a separator);
// `path` then holds the name for the message.
bool qpxPath(const LumWString& folder, const LumWString& base, int i, LumWString* path) {
    const LumWString name = qpxName(base, i);
    if (!namesItsFolder(base)) {
        *path = folder.pathAppended(name);
        return true;
    }
    if (enteredPath(name, path)) return true;
    *path = name;
    return false;
}

// Where the files of `base` go, for the busy text: the save folder, or the
// folder the base names.
LumWString shownFolderOf(const LumWString& folder, const LumWString& base) {
    LumWString first;
    if (!namesItsFolder(base)) return shownPath(folder);
    if (!qpxPath(folder, base, 1, &first)) return base;
    return shownPath(first.pathDirectory());
}

}  // namespace

int qpxUnitCode(int unitIndex) {
    static constexpr int kCodes[7] = {11, 2, 12, 3, 4, 5, 1};
    return unitIndex >= 0 && unitIndex < 7 ? kCodes[unitIndex] : 0;
}

namespace {

// One object's file for `path` into `file`, complete and finished, not yet
// committed. The progress counts the records; Failed when the user
// cancelled.
QpxWrite writeQPXFileInto(INaxDocObject* object, const LumWString& path, int unitCode,
                          SafeOutputFile& file) {
    QpxSource source;
    if (!findSource(object, source)) return QpxWrite::Skipped;
    // The count agrees with the records: members past the array have none.
    const int n = source.points->size();
    int count = 0;
    for (int i = source.written.nextSet(-1); i > 0 && i <= n; i = source.written.nextSet(i))
        ++count;
    const bool colours = source.points->hasColors();
    unsigned char header[32] = {'Q', 'P', 'X', 0, 1, 0};
    byte_order::storeLE32(header + 6, static_cast<uint32_t>(count));
    header[10] = colours ? 1 : 0;
    header[11] = source.grid ? 1 : 0;
    header[12] = source.normals ? 1 : 0;
    header[13] = static_cast<unsigned char>(unitCode);
    WriteProgress progress(count);
    if (!file.open(path) || !file.write(header, sizeof header) ||
        !writeRecords(file, source, colours, progress) || !file.finish() || !progress.finish())
        return QpxWrite::Failed;
    return QpxWrite::Written;
}

}  // namespace

QpxWrite writeQPXFile(INaxDocObject* object, const LumWString& path, int unitCode) {
    SafeOutputFile file;
    const QpxWrite written = writeQPXFileInto(object, path, unitCode, file);
    if (written != QpxWrite::Written) return written;
    if (!file.commit()) return QpxWrite::Failed;
    addRecentFile(path);
    return QpxWrite::Written;
}

GenWriteQPXCmd::GenWriteQPXCmd() {
    setText(translated("Write QPX"));
}

bool GenWriteQPXCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenWriteQPXCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") &&
           (state->activeTypeIs("Point") || state->activeTypeIs("Scan"));
}

void GenWriteQPXCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(1, LumWString::empty(), 1);
    builder->addEdit({LumCString::borrowed("BaseName"), kBaseName}, translated("Base Name"), 3, 0,
                     4, 0, 0, 0);
    builder->endGroup();
    builder->showControl(kApplyButtonId, false);
}

bool GenWriteQPXCmd::start() {
    if (dialog()) dialog()->setText(kBaseName, LumWString::empty());
    return true;
}

bool GenWriteQPXCmd::ok() {
    LumWString folder;
    LumWString base;
    if (dialog()) dialog()->getText(base, kBaseName, 0);
    if (!namesItsFolder(base) && !saveDirectory(&folder)) {
        reportCantCreate(qpxName(base, 1), kWriteQpxSource, __LINE__);
        return false;
    }
    const LumWString shown = shownFolderOf(folder, base);
    LumWString busyText;
    BusyIndicator busy(translateMessage(busyText, "Saving data in %1...", &shown));
    const int unitCode = currentUnitCode();
    // The files are committed together once all are written: a cancelled
    // step leaves none of them.
    StepFiles files(kWriteQpxSource, __LINE__);
    LumProgressSplit split(objectCount());
    for (int i = 1; i <= objectCount(); ++i) {
        LumWString path;
        if (!qpxPath(folder, base, i, &path)) return files.fail(path);
        const QpxWrite written = writeQPXFileInto(object(i), path, unitCode, files.add(path));
        if (written == QpxWrite::Failed) return files.fail(path);
        if (written == QpxWrite::Skipped) files.dropLast();
        if (!split.step()) return false;
    }
    return files.commit();
}

IScriptCommand* GenWriteQPXCmd::declareScript() {
    ScriptDeclaration script("write_qpx");
    script.addString("filename", 1);
    return script.command();
}

bool GenWriteQPXCmd::runScript(IScriptArgs* arguments, int, int) {
    LumWString base;
    if (arguments) arguments->getString(LumCString::borrowed("filename"), base);
    beginScriptRun();
    if (dialog()) dialog()->setText(kBaseName, base);
    return endScriptRun();
}

bool GenWriteQPXCmd::recordScript(IScriptArgs* arguments) {
    LumWString base;
    if (dialog()) dialog()->getText(base, kBaseName, 0);
    if (arguments) arguments->setString(LumCString::borrowed("filename"), base);
    return true;
}
