// Writes the example line scan (examples/line_scan_example.h says what it
// holds) as a binary PLY file with the scan-line properties scan, line,
// line_order and view_x, view_y, view_z.
//
//   make_line_scan [OUTPUT.ply]      (default: lines.ply)

#include <cstdio>
#include <string>

#include "examples/example_arguments.h"
#include "examples/line_scan_example.h"
#include "host/io/ply_format.h"

int main(int argc, char** argv) {
    std::string output = "lines.ply";
    const int status = example_arguments::parse(
        argc, argv, "make_line_scan",
        "usage: make_line_scan [OUTPUT.ply]\n"
        "Writes the example line scan (60,300 points in two passes; default lines.ply).\n",
        output, {});
    if (status >= 0) return status;
    const ScanCloud cloud = line_scan_example::makeLineScan();
    std::string error;
    if (!writePly(output, cloud, PlyWriteOptions(), error)) {
        std::fprintf(stderr, "make_line_scan: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s: %zu points\n", output.c_str(), cloud.size());
    return 0;
}
