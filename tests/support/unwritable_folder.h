#pragma once
// Tests of what code does with a folder it may not write, run also as the
// superuser, whom folder permissions do not bind (CI runs as root). The
// checks run in a child process in which the folder cannot be written:
// - as an ordinary user, with the folder's write permission taken away;
// - as the superuser, in a child that drops to the unprivileged user
//   "nobody" (the test's own tree handed to that user for the run and
//   handed back after), so that permissions bind it as they bind any user;
// - where the superuser cannot drop (no right to change its user, or
//   "nobody" cannot reach the tree), in a child that sees the folder through
//   a read-only bind mount in a mount namespace of its own.
// Where none of these is possible the test is skipped.

#include <functional>
#include <string>

struct UnwritableFolderRun {
    bool ran = false;      // false: no way to make the folder unwritable here
    std::string failures;  // what the checks reported ("" when every one held)
};

// Runs `checks` in a child process in which `folder` (inside `tree`, a
// folder of the test's own, or the tree itself) cannot be written. The
// checks get the error that writing there meets (EACCES through the
// permissions, EROFS through the mount) and answer their failures as text.
// The folder is writable again, and the tree the test's, on return.
UnwritableFolderRun inUnwritableFolder(const std::string& tree, const std::string& folder,
                                       const std::function<std::string(int error)>& checks);
