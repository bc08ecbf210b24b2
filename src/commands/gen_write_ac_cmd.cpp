/*
 * Writes a scan as a text header followed by binary tables: coordinates, colours when the scan has
 * them, then grid positions. The header comes first although it must name the byte where each
 * table starts, so those numbers are reserved as blanks and filled in when the writing reaches the
 * table. One boolean carries any failed write forward and stops the later steps, while a cancel
 * returns at once. The command chooses a file name and passes the writing function to a shared
 * helper that goes through the objects; the script run enters through the command's normal
 * execution.
 */
#include "commands/gen_write_ac_cmd.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "commands/busy_indicator.h"
#include "commands/command_frame.h"
#include "commands/output_files.h"
#include "commands/write_progress.h"
#include "data/io/byte_order.h"
#include "data/io/safe_output_file.h"
#include "data/points/real_p_array.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "frame/script_declaration.h"
#include "geometry/box3.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igrid_locator_calculator.h"
#include "host_api/imacro_mgr.h"
#include "host_api/inax_date.h"
#include "host_api/inax_grid_util.h"
#include "host_api/inax_scan.h"
#include "host_api/inax_time.h"
#include "host_api/iscan.h"
#include "tools/grid_tool_frame.h"

namespace {

constexpr const char kWriteAcSource[] = "gen/gendebugpointgridcmds";
// A reserved field is overwritten in place, so reserving and filling must use this same width or
// the bytes after the field would be damaged. Ten characters hold positions up to 9999999999.
constexpr int kOffsetWidth = 10;

// Numbers as the header prints them: 6 significant digits up to the
// orientation, fixed with 6 decimals after it.
std::string general(double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

std::string fixed6(double v) {
    // The largest double has 309 digits before the point; with sign, point and 6 decimals that
    // makes 317 characters, which fits.
    char text[400];
    std::snprintf(text, sizeof text, "%.6f", v);
    return text;
}

// The header being written, with its reserved offset fields.
class AcHeader {
public:
    explicit AcHeader(SafeOutputFile& file) : file_(file) {}

    // The line end is written out as two bytes because the offsets count bytes in the file.
    bool line(const std::string& text) { return file_.write(text + "\r\n"); }

    // "<keyword> " and ten blanks; answers the field's position (-1 on failure).
    int64_t reserve(const char* keyword) {
        const std::string lead = std::string(keyword) + " ";
        if (!file_.write(lead)) return -1;
        // Taken after the keyword and before the blanks, so it points at the first blank. If the
        // FIRST_DATA_BYTE line starts at byte 100, its keyword and space take 16 bytes and the
        // field is at 116.
        const int64_t field = file_.tell();
        if (!file_.write(std::string(kOffsetWidth, ' ') + "\r\n")) return -1;
        return field;
    }

    // Fills a reserved field with the current position, the first byte of
    // the section that follows.
    bool patch(int64_t field) {
        // The position must be read before seeking away: it is both the number to print and the
        // place to return to, so that the table's bytes follow the header. The number is
        // right-aligned, so 1234 becomes six blanks and 1234. A field of -1, from a failed
        // reserve, is refused.
        const int64_t here = file_.tell();
        if (field < 0 || here < 0) return false;
        char text[32];
        std::snprintf(text, sizeof text, "%*lld", kOffsetWidth, static_cast<long long>(here));
        return file_.seek(field) && file_.write(text, kOffsetWidth) && file_.seek(here);
    }

private:
    // Not owned; the file must outlive this object.
    SafeOutputFile& file_;
};

// The next multiple of 8 strictly above the extent from the base.
int pixelTableMax(int maximum, int base) {
    // A maximum of 10 with a base of -5 is an extent of 15 and gives 16. An extent of 96 gives
    // 104, not 96, so the result stays above the largest shifted index.
    return ((maximum - base) / 8) * 8 + 8;
}

// a and b made orthonormal against d (d itself is left as it is).
void orthonormalAxes(const NaxVector& d, NaxVector& a, NaxVector& b) {
    // The projections are not divided by the length of d, so d must already be a unit vector. The
    // order matters: a is finished first, because b is then cleared of its part along a, which
    // needs a at unit length.
    a = a - d * dotProduct(d, a);
    a.normalize();
    b = b - d * dotProduct(d, b);
    b.normalize();
    b = b - a * dotProduct(b, a);
    b.normalize();
}

unsigned char colourByte(float component) {
    // The factor just under 256 spreads the range evenly over the bytes and maps 1.0 to 255, where
    // 256 would overflow; 0.5 gives 127. Components outside 0..1 are clamped.
    const int value = static_cast<int>(component * 255.99);
    return static_cast<unsigned char>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// The scan's file for `path` into `file`, complete and finished, not yet
// committed (FileWriter). The progress counts every record of the three
// tables; false when the user cancelled.
bool writeACFileInto(INaxDocObject* object, const LumWString& path, SafeOutputFile& file) {
    INaxScan* scan = iNaxScan(object);
    IScan* data = scan ? scanDataOf(scan) : nullptr;
    RealPArray* points = scan ? scan->points() : nullptr;
    if (!data || !points) return false;
    const int n = points->size();
    const bool colours = scan->hasColors();
    // The host's passes before the tables (the locator, the spacing, the
    // axes) show nothing: the cancel is asked between them.
    WriteProgress progress(static_cast<int64_t>(n) * (colours ? 3 : 2));
    if (!data->hasLocator(2)) {
        // A scan seen from a centre has no planar locator to compute; the
        // file is written all the same.
        SPtr<IGrid_LocatorCalculator> locators;
        if (locators && locators->setScan(data)) locators->compute(2);
        if (!progress.poll()) return false;
    }
    SPtr<INaxGridUtil> gridUtil;
    if (gridUtil) gridUtil->bind(data, nullptr);

    // Opened after the locator pass, so a cancel during that pass returns before there is a file
    // to deal with.
    if (!file.open(path)) return false;
    AcHeader header(file);
    const LumWString name = LumWString::normalizedPathCopy(path).pathFileName(true);
    bool ok = header.line("II") && header.line(std::string("POINTSET_3D_CONTOUR ") + name.narrow());

    SPtr<INaxTime> time;
    SPtr<INaxDate> date;
    if (time) time->now();
    if (date) date->today();
    char stamp[64];
    // Without a date or time service the stamp keeps its form, with zeros: 00.00.0 00:00:00.
    std::snprintf(stamp, sizeof stamp, "MODIFIED %02d.%02d.%d %02d:%02d:%02d",
                  date ? date->day() : 0, date ? date->month() : 0, date ? date->year() : 0,
                  time ? time->hour() : 0, time ? time->minute() : 0, time ? time->second() : 0);
    ok = ok && header.line(stamp);

    ok = ok && header.line("NUMBER_OF_POINTS " + std::to_string(n));
    const int64_t dataField = ok ? header.reserve("FIRST_DATA_BYTE") : -1;
    // The colour line is present just when there is a colour table. Its field stays -1 otherwise,
    // which the check below accepts for a scan without colours.
    const int64_t colourField = ok && colours ? header.reserve("FIRST_COLOR_TABLE_BYTE") : -1;
    const int64_t pixelField = ok ? header.reserve("FIRST_PIXEL_TABLE_BYTE") : -1;
    // An earlier failure is not lost by this plain assignment: when ok was false, nothing was
    // reserved and dataField is -1.
    ok = dataField >= 0 && pixelField >= 0 && (!colours || colourField >= 0);

    int rowMin = 0, rowMax = 0, columnMin = 0, columnMax = 0;
    scan->gridExtent(rowMin, rowMax, columnMin, columnMax);
    // The base shifts negative indices up to start at 0. A grid that starts at -5 gets the base
    // -5, while one that starts at 3 keeps the base 0 and its empty leading rows.
    const int rowBase = rowMin < 0 ? rowMin : 0;
    const int columnBase = columnMin < 0 ? columnMin : 0;
    double rowSpacing = 0.0, columnSpacing = 0.0;
    scan->spacing(rowSpacing, columnSpacing);
    if (!progress.poll()) return false;
    const NaxVector d = gridUtil ? gridUtil->scanDirection() : NaxVector();
    NaxVector a, b;
    if (gridUtil) gridUtil->gridAxes(a, b);
    if (!progress.poll()) return false;
    orthonormalAxes(d, a, b);
    Box3 box;
    scan->bounds(box, 1);

    // X goes with the columns and Y with the rows, the same order as in the pixel table. Both
    // spacings are multiplied by 1000, the factor also used for the bounds and the coordinates.
    ok = ok &&
         header.line("PIXEL_TABLE_MAX_X " + std::to_string(pixelTableMax(columnMax, columnBase))) &&
         header.line("PIXEL_TABLE_MAX_Y " + std::to_string(pixelTableMax(rowMax, rowBase))) &&
         header.line("OBJECT_TYPE OBJECT_SHAPE") && header.line("DATA_TYPE FLOAT") &&
         header.line("POINT_CLOUD_TYPE 2D_ARRAY") && header.line("COORDINATE_SYSTEM CMM") &&
         header.line("RASTER_X " + general(columnSpacing * 1000.0)) &&
         header.line("RASTER_Y " + general(rowSpacing * 1000.0)) &&
         header.line("ORIENTATION " + general(d.x) + " " + general(d.y) + " " + general(d.z) +
                     " 1.0");
    const NaxVector columns[3] = {b, a, d};
    const char* const rowKeys[3] = {"TRANSFORMATION_ROW1 ", "TRANSFORMATION_ROW2 ",
                                    "TRANSFORMATION_ROW3 "};
    // The three axes stand as columns in the order b, a, d, so row r collects component r of each,
    // negated, and ends with a zero. With d = (0, 0, 1) the third number of the third row is
    // -1.000000.
    for (int r = 0; r < 3 && ok; ++r) {
        std::string text = rowKeys[r];
        for (const NaxVector& column : columns)
            text += fixed6(-column[r]) + " ";
        ok = header.line(text + fixed6(0.0));
    }
    ok = ok && header.line("TRANSFORMATION_ROW4 " + fixed6(0.0) + " " + fixed6(0.0) + " " +
                           fixed6(0.0) + " " + fixed6(1.0));
    const char* const axes[3] = {"X", "Y", "Z"};
    for (int k = 0; k < 3 && ok; ++k)
        ok = header.line(std::string("MINIMUM_") + axes[k] + " " + fixed6(box.min[k] * 1000.0)) &&
             header.line(std::string("MAXIMUM_") + axes[k] + " " + fixed6(box.max[k] * 1000.0));

    // Must directly follow the last header line, since the current position is what gets recorded
    // as the start of the coordinates. A header line added after it would make the offset wrong.
    ok = ok && header.patch(dataField);
    // Point indices start at 1. A point takes three 4-byte floats, so 1000 points fill 12000
    // bytes.
    for (int i = 1; ok && i <= n; ++i) {
        if (!progress.step()) return false;
        float xyz[3] = {0.0f, 0.0f, 0.0f};
        points->getFloats(i, xyz);
        for (float& v : xyz)
            v *= 1000.0f;
        ok = file.writeFloatsLE(xyz, 3);
    }
    if (colours) {
        // Patched inside the branch because the field is -1 without colours, and patching that
        // would fail the whole file.
        ok = ok && header.patch(colourField);
        for (int i = 1; ok && i <= n; ++i) {
            if (!progress.step()) return false;
            float rgb[3] = {0.0f, 0.0f, 0.0f};
            points->getColorFloats(i, rgb);
            const unsigned char bytes[3] = {colourByte(rgb[0]), colourByte(rgb[1]),
                                            colourByte(rgb[2])};
            ok = file.write(bytes, 3);
        }
    }
    // The position here depends on whether a colour table was written, so it is taken from the
    // file and not computed.
    ok = ok && header.patch(pixelField);
    for (int i = 1; ok && i <= n; ++i) {
        if (!progress.step()) return false;
        int row = 0, column = 0;
        scan->gridPosition(i, row, column);
        // Column before row, to agree with X before Y in the header. Subtracting the base keeps
        // negative indices from wrapping in the unsigned field: column 2 with the base -5 is
        // stored as 7.
        ok = file.writeU16LE(static_cast<uint16_t>(column - columnBase)) &&
             file.writeU16LE(static_cast<uint16_t>(row - rowBase));
    }
    // The file is finished only when all writes succeeded, and the progress is asked last, so
    // false from it also makes the result false.
    return ok && file.finish() && progress.finish();
}

}  // namespace

bool writeACFile(INaxDocObject* object, const LumWString& path) {
    return writeOneFile(writeACFileInto, object, path);
}

GenWriteACCmd::GenWriteACCmd() {
    setText(translated("Write AC"));
    setStateWord(0);
}

bool GenWriteACCmd::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IScriptable*>(this),
                              IScriptable::kInterfaceName) ||
           CompBaseCmdInt::queryInterface(name, context, this, flag);
}

bool GenWriteACCmd::isEnabled(IComponentCommandState* state) {
    // Needs an active object of type Scan and no other command in progress; a null state answers
    // false.
    return state && !state->flag("inCommand") && state->activeTypeIs("Scan");
}

bool GenWriteACCmd::execute() {
    INaxDocObject* first = object(1);
    SPtr<IMacroMgr> macros;
    // Without a macro manager the run counts as the user's own, so the name is asked for.
    const bool replayed = macros && macros->check(1);
    // A replay without a name (write_ac has no parameter) asks like a user
    // would, so the file lands where the dialog proposes.
    if (!replayed || fileName_.isEmpty()) {
        fileName_ = proposedFileName(first, ".ac");
        // A dismissed dialog ends the command here, before anything is written.
        if (!askSaveFileName(fileName_, fileName_, "AC Files (*.ac)")) return false;
    }
    BusyIndicator busy(translated("Writing files..."));
    return writeEachObject(*this, first, fileName_, "_%1.ac", writeACFileInto, kWriteAcSource,
                           __LINE__);
}

IScriptCommand* GenWriteACCmd::declareScript() {
    ScriptDeclaration script("write_ac");
    return script.command();
}

bool GenWriteACCmd::runScript(IScriptArgs*, int, int) {
    // The arguments are not used, as the script declares none; the file name comes from execute.
    return executeCommand();
}
