// The three exchange-file writers at 10^6 and 10^7 points: a point object
// with 1000-point scan lines for CWK, a point object for QPX and an ordered
// scan of 1000 columns for AC. Each write goes through the safe output file
// (temporary file, sync, rename), timed on the wall clock since the disk
// is part of the work. Reports MB/s and the peak resident memory.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench_directory.h"
#include "bench_host.h"
#include "commands/gen_write_ac_cmd.h"
#include "commands/gen_write_cwk_cmd.h"
#include "commands/gen_write_qpx_cmd.h"
#include "data/grid/nax_scan_line_array.h"
#include "data/io/os_path.h"
#include "data/points/typed_p_arrays.h"
#include "host/document/stand_in_doc_object.h"
#include "host/grid/stand_in_scan.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/points/stand_in_points.h"
#include "peak_memory.h"

namespace {

constexpr int kLine = 1000;  // points per scan line, columns per scan row

const std::string& benchDirectory() {
    return ::benchDirectory("writers-bench");
}

NaxVector position(int i) {
    return NaxVector(0.001 * (i % kLine), 0.001 * (i / kLine), 0.0001 * (i % 7));
}

// A point object of n points whose scan lines hold kLine points each.
IPtr<StandInDocObject> pointObject(int n) {
    IPtr<StandInPoints> points(new StandInPoints());
    auto* array = new FloatPArray(n);
    auto* lines = new NaxScanLineArray(n);
    for (int i = 0; i < n; ++i) {
        array->append(position(i));
        lines->append(1, i / kLine + 1, i % kLine + 1);
    }
    points->setPositions(array);
    points->setScanLines(lines);
    return IPtr<StandInDocObject>(new StandInDocObject("points", points.get()));
}

IPtr<StandInDocObject> scanObject(int n) {
    IPtr<StandInScan> scan(new StandInScan);
    for (int i = 0; i < n; ++i)
        scan->addPoint(i / kLine + 1, i % kLine + 1, position(i));
    IPtr<StandInScanObject> object(new StandInScanObject(scan.get()));
    return IPtr<StandInDocObject>(new StandInDocObject("scan", object.get()));
}

// One object per size and kind, made once.
StandInDocObject* objectOf(bool scan, int n) {
    static std::map<std::pair<bool, int>, IPtr<StandInDocObject>> made;
    IPtr<StandInDocObject>& slot = made[{scan, n}];
    if (!slot) slot = scan ? scanObject(n) : pointObject(n);
    return slot.get();
}

LumWString target(const char* name) {
    LumWString path;
    const std::string osPath = benchDirectory() + "/" + name;
    pathFromOs(osPath.c_str(), &path);
    return path;
}

template <class Write>
void writerBench(benchmark::State& state, bool scan, const char* name, Write write) {
    installBenchHost();
    const int n = static_cast<int>(state.range(0));
    StandInDocObject* object = objectOf(scan, n);
    const LumWString path = target(name);
    for (auto _ : state) {
        if (!write(object, path)) state.SkipWithError("the file was not written");
    }
    const std::string osPath = benchDirectory() + "/" + name;
    const auto bytes = static_cast<std::int64_t>(std::filesystem::file_size(osPath));
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * n);
    state.counters["peak_MB"] = peakResidentMegabytes();
    std::filesystem::remove(osPath);
}

void BM_WriteCwk(benchmark::State& state) {
    writerBench(state, false, "bench.cwk", writeCWKFile);
}

void BM_WriteQpx(benchmark::State& state) {
    writerBench(state, false, "bench.qpx", [](INaxDocObject* object, const LumWString& path) {
        return writeQPXFile(object, path, qpxUnitCode(0)) == QpxWrite::Written;
    });
}

void BM_WriteAc(benchmark::State& state) {
    writerBench(state, true, "bench.ac", writeACFile);
}

BENCHMARK(BM_WriteCwk)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteQpx)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteAc)->Arg(1000000)->Arg(10000000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
