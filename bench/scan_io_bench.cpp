// Reading and writing scan files of a million points with normals and
// colours: binary and ASCII PLY, and XYZ text. The files live in a temporary
// directory (written once, then read repeatedly from the page cache); writes
// include the flush to disk and the rename.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>

#include "bench_directory.h"
#include "host/io/ply_format.h"
#include "host/io/xyz_format.h"

namespace {

constexpr std::size_t kPoints = 1000000;

// The static is filled on the first call and shared by the writers and by the files the readers
// load. The fixed seed gives the same cloud in each process, so runs can be compared.
const ScanCloud& benchCloud() {
    static const ScanCloud cloud = [] {
        ScanCloud c;
        std::mt19937_64 random(1);
        std::uniform_real_distribution<double> coordinate(-50.0, 50.0);
        std::uniform_real_distribution<double> component(-1.0, 1.0);
        c.positions.resize(3 * kPoints);
        c.normals.resize(3 * kPoints);
        c.colours.resize(3 * kPoints);
        // The loop counts single components, not points. Positions, normals and colours draw in
        // turn from one generator, so adding or reordering a draw changes all values after it. The
        // normals are not of unit length.
        for (std::size_t i = 0; i < 3 * kPoints; ++i) {
            c.positions[i] = coordinate(random);
            c.normals[i] = component(random);
            // Each colour is a whole number of 255ths, so it stands for one byte value: a draw of
            // 0 gives 0.0, 51 gives 0.2 and 255 gives 1.0.
            c.colours[i] = static_cast<float>(random() % 256) / 255.0f;
        }
        c.colourType = ScanColourType::UChar;
        return c;
    }();
    return cloud;
}

const std::string& benchDirectory() {
    // The leading colons are needed: this function hides the global one of the same name, and
    // takes no argument.
    return ::benchDirectory("scan-io-bench");
}

std::string writeOnce(const std::string& name, PlyEncoding encoding, bool xyz) {
    const std::string path = benchDirectory() + "/" + name;
    // Only the name is checked, so two formats must not share one, and a file already there is
    // used as it is. With xyz set the encoding has no effect.
    if (!std::filesystem::exists(path)) {
        std::string error;
        PlyWriteOptions options;
        options.encoding = encoding;
        const bool ok = xyz ? writeXyz(path, benchCloud(), {}, error)
                            : writePly(path, benchCloud(), options, error);
        if (!ok) throw std::runtime_error(error);
    }
    return path;
}

// Call this after the timing loop, when the iteration count is final and the file exists. Five
// iterations count as 5000000 points and five times the file's size.
void finish(benchmark::State& state, const std::string& path) {
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPoints));
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(path)));
}

void readBench(benchmark::State& state, const std::string& path, bool xyz) {
    ScanCloud cloud;
    std::string error;
    for (auto _ : state) {
        const bool ok = xyz ? readXyz(path, cloud, error) : readPly(path, cloud, error);
        // The same cloud is passed to each read, so a reader that appended instead of replacing
        // would hold 2000000 points on the second pass and fail here.
        if (!ok || cloud.size() != kPoints) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(cloud.positions.data());
    }
    finish(state, path);
}

void writeBench(benchmark::State& state, const std::string& name, PlyEncoding encoding, bool xyz) {
    // The prefix keeps the output apart from the readers' input: "binary.ply" is written as
    // "out-binary.ply".
    const std::string path = benchDirectory() + "/out-" + name;
    // Fetched before the loop so that generating the cloud is not timed.
    const ScanCloud& cloud = benchCloud();
    std::string error;
    for (auto _ : state) {
        PlyWriteOptions options;
        options.encoding = encoding;
        const bool ok =
            xyz ? writeXyz(path, cloud, {}, error) : writePly(path, cloud, options, error);
        if (!ok) state.SkipWithError(error.c_str());
    }
    finish(state, path);
}

void BM_ReadPlyBinary(benchmark::State& state) {
    readBench(state, writeOnce("binary.ply", PlyEncoding::BinaryLittleEndian, false), false);
}
void BM_ReadPlyBinaryBigEndian(benchmark::State& state) {
    readBench(state, writeOnce("big.ply", PlyEncoding::BinaryBigEndian, false), false);
}
void BM_ReadPlyAscii(benchmark::State& state) {
    readBench(state, writeOnce("ascii.ply", PlyEncoding::Ascii, false), false);
}
void BM_ReadXyz(benchmark::State& state) {
    readBench(state, writeOnce("scan.xyz", PlyEncoding::Ascii, true), true);
}
void BM_WritePlyBinary(benchmark::State& state) {
    writeBench(state, "binary.ply", PlyEncoding::BinaryLittleEndian, false);
}
void BM_WritePlyAscii(benchmark::State& state) {
    writeBench(state, "ascii.ply", PlyEncoding::Ascii, false);
}
void BM_WriteXyz(benchmark::State& state) {
    writeBench(state, "scan.xyz", PlyEncoding::Ascii, true);
}

// A header of many empty elements before one vertex (up to the largest
// header read): elements per second stay of one order as the header grows.
void BM_ReadPlyManyElements(benchmark::State& state) {
    const auto elements = static_cast<int>(state.range(0));
    const std::string path = benchDirectory() + "/elements-" + std::to_string(elements) + ".ply";
    if (!std::filesystem::exists(path)) {
        std::string text = "ply\nformat ascii 1.0\n";
        // An element with a count of 0 has no data lines, so the body is the vertex line alone,
        // however long the header.
        for (int i = 0; i < elements; ++i)
            text += "element e" + std::to_string(i) + " 0\n";
        text +=
            "element vertex 1\nproperty float x\nproperty float y\nproperty float z\n"
            "end_header\n1 2 3\n";
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the first read.
        std::ofstream(path, std::ios::binary) << text;
    }
    ScanCloud cloud;
    std::string error;
    for (auto _ : state) {
        if (!readPly(path, cloud, error)) state.SkipWithError(error.c_str());
    }
    // Items here are header elements, not points.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * elements);
}

// The sizes run are 1000, the powers of 4 between the limits (1024, 4096, 16384) and 60000.
BENCHMARK(BM_ReadPlyManyElements)
    ->RangeMultiplier(4)
    ->Range(1000, 60000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadPlyBinary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadPlyBinaryBigEndian)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadPlyAscii)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadXyz)->Unit(benchmark::kMillisecond)->UseRealTime();
// Wall time matters for the writes: processor time would leave out the wait for the disk.
BENCHMARK(BM_WritePlyBinary)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WritePlyAscii)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteXyz)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
