#include "data/io/output_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <vector>

namespace {

// "dir/" of "dir/name", "" of "name".
std::string folderPrefixOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The end of the chain of symbolic links `path` starts (the path itself when
// it is none); it need not exist.
bool followLinks(const std::string& path, std::string& target, int& error) {
    constexpr int kMaxLinks = 40;  // as the system's own lookup
    target = path;
    for (int hops = 0; hops < kMaxLinks; ++hops) {
        struct stat info;
        if (::lstat(target.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        std::vector<char> text(PATH_MAX + 1);
        const ssize_t n = ::readlink(target.c_str(), text.data(), text.size());
        if (n < 0) {
            error = errno;
            return false;
        }
        if (static_cast<std::size_t>(n) >= text.size() || n == 0) {
            error = n == 0 ? ENOENT : ENAMETOOLONG;
            return false;
        }
        const std::string link(text.data(), static_cast<std::size_t>(n));
        target = link[0] == '/' ? link : folderPrefixOf(target) + link;
    }
    error = ELOOP;
    return false;
}

const char* refusalOf(mode_t mode) {
    if (S_ISDIR(mode)) return "is a folder";
    if (S_ISBLK(mode)) return "is a block device";
    if (S_ISSOCK(mode)) return "is a socket";
    if (S_ISREG(mode) || S_ISFIFO(mode) || S_ISCHR(mode)) return nullptr;
    return "is no file to write";
}

}  // namespace

bool findOutputTarget(const std::string& path, OutputTarget& target, int& error) {
    target = OutputTarget{};
    if (!followLinks(path, target.path, error)) return false;
    // The kind through the system's own lookup, which also follows the
    // links that name no path (/dev/stdout of a pipe).
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return true;
    if (const char* refusal = refusalOf(info.st_mode)) {
        target.kind = OutputKind::Refused;
        target.refusal = refusal;
    } else if (!S_ISREG(info.st_mode)) {
        target.kind = OutputKind::Stream;
        target.path = path;
    }
    return true;
}

std::string refusedOutputText(const std::string& path) {
    struct stat info;
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return "";
    const char* refusal = refusalOf(info.st_mode);
    return refusal ? refusal : "";
}
