// Arbitrary bytes as scan files, as `open` and `save` meet them: the first
// byte chooses PLY (odd) or XYZ (even), the rest is the file. A refused file
// leaves the cloud as it was and says why; a file read is saved in its own
// format and read back to the same points. The files live in a directory of
// their own (in memory where the system offers /dev/shm).

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "host/io/scan_file.h"

namespace {

void check(bool condition) {
    if (!condition) __builtin_trap();
}

// The files' directory, removed when the program ends.
struct Directory {
    std::string path;
    Directory() {
        const char* base = ::access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
        path = std::string(base) + "/scan-reader-fuzz-XXXXXX";
        check(::mkdtemp(path.data()) != nullptr);
    }
    ~Directory() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

void writeWhole(const std::string& path, const uint8_t* data, size_t size) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    check(fd >= 0);
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        check(n > 0);
        data += n;
        size -= static_cast<size_t>(n);
    }
    ::close(fd);
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b) {
    return a.size() == b.size() &&
           (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const Directory files;
    const std::string& directory = files.path;
    const std::string extension = (data[0] & 1) ? ".ply" : ".xyz";
    const std::string input = directory + "/in" + extension;
    const std::string output = directory + "/out" + extension;
    writeWhole(input, data + 1, size - 1);
    // A cloud may take eight times the bytes of its file (three one-byte
    // coordinates become three doubles), and the writer's buffer twice
    // what it writes.
    AllocationLimit limit(8 * size);

    ScanCloud cloud;
    cloud.positions = {1.0, 2.0, 3.0};
    std::string error;
    if (!readScanFile(input, cloud, error)) {
        check(!error.empty() && error.find('\n') == std::string::npos);
        check(cloud.positions == std::vector<double>{1.0, 2.0, 3.0} && cloud.normals.empty());
        return 0;
    }
    check(cloud.isConsistent());
    check(writeScanFile(output, cloud, ScanWriteOptions(), error));
    ScanCloud back;
    check(readScanFile(output, back, error));
    check(sameBits(back.positions, cloud.positions));
    check(sameBits(back.normals, cloud.normals));
    check(back.colours.size() == cloud.colours.size());
    for (size_t i = 0; i < back.colours.size(); ++i)
        check(colourToByte(back.colours[i]) == colourToByte(cloud.colours[i]));
    return 0;
}
