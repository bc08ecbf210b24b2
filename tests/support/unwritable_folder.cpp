#include "support/unwritable_folder.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace {

// The child's exit status when its way is not possible here.
constexpr int kNotPossible = 77;

// Hands the tree (every entry, links themselves) to the user and group.
void handOver(const std::string& tree, uid_t user, gid_t group) {
    ::lchown(tree.c_str(), user, group);
    std::error_code ignored;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(tree, ignored))
        ::lchown(entry.path().c_str(), user, group);
}

// Runs `prepare` then the checks in a child process; the checks' failures
// come back through a pipe. False when the child found its way not possible.
bool inChild(const std::function<bool()>& prepare, const std::function<std::string(int)>& checks,
             int error, std::string& failures) {
    int ends[2];
    if (::pipe(ends) != 0) return false;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return false;
    }
    if (child == 0) {
        ::close(ends[0]);
        if (!prepare()) ::_exit(kNotPossible);
        const std::string found = checks(error);
        for (size_t written = 0; written < found.size();) {
            const ssize_t n = ::write(ends[1], found.data() + written, found.size() - written);
            if (n <= 0) break;
            written += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::close(ends[1]);
    failures.clear();
    char buffer[4096];
    for (ssize_t n; (n = ::read(ends[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        failures.append(buffer, static_cast<size_t>(n));
    }
    ::close(ends[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNotPossible) return false;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        failures += "the child process that ran the checks ended abnormally";
    return true;
}

}  // namespace

UnwritableFolderRun inUnwritableFolder(const std::string& tree, const std::string& folder,
                                       const std::function<std::string(int error)>& checks) {
    UnwritableFolderRun run;
    const auto takeWrite = [&folder] { return ::chmod(folder.c_str(), 0555) == 0; };
    if (::geteuid() != 0) {
        run.ran = inChild(takeWrite, checks, EACCES, run.failures);
        ::chmod(folder.c_str(), 0755);
        return run;
    }
    // The superuser: as "nobody", who owns the tree for the run.
    struct stat owner;
    const passwd* nobody = ::getpwnam("nobody");
    if (nobody && nobody->pw_uid != 0 && ::stat(tree.c_str(), &owner) == 0) {
        const uid_t user = nobody->pw_uid;
        const gid_t group = nobody->pw_gid;
        handOver(tree, user, group);
        const auto drop = [&] {
            return ::setgroups(0, nullptr) == 0 && ::setgid(group) == 0 && ::setuid(user) == 0 &&
                   ::access(tree.c_str(), R_OK | W_OK | X_OK) == 0 && takeWrite();
        };
        run.ran = inChild(drop, checks, EACCES, run.failures);
        ::chmod(folder.c_str(), 0755);
        handOver(tree, owner.st_uid, owner.st_gid);
        if (run.ran) return run;
    }
    // Else the folder read-only through a bind mount only the child sees.
    const auto mountReadOnly = [&folder] {
        return ::unshare(CLONE_NEWNS) == 0 &&
               ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               ::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
               ::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY,
                       nullptr) == 0;
    };
    run.ran = inChild(mountReadOnly, checks, EROFS, run.failures);
    return run;
}
