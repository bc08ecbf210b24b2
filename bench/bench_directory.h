#pragma once
// A temporary directory for a benchmark program's files: made on first use
// under the system's temporary folder ("<name>-XXXXXX"; the name of the
// first call counts) and removed with its contents when the program ends.

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

inline const std::string& benchDirectory(const char* name) {
    struct Directory {
        std::string path;
        explicit Directory(const char* prefix) {
            path = (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX"))
                       .string();
            if (::mkdtemp(path.data()) == nullptr) {
                throw std::runtime_error("cannot create a directory for the benchmark files");
            }
        }
        ~Directory() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Directory directory(name);
    return directory.path;
}
