#pragma once
// Where writing to a path lands, decided before anything is written. Only a
// regular file (or a name not taken yet) is ever replaced, by a temporary
// file renamed over it; a FIFO or a character device (a pipe, /dev/null, a
// terminal) is written into as it stands, the way a shell redirection
// writes; a folder, a block device or a socket is refused. The path's
// symbolic links are followed, so a link decides nothing by itself: a link
// to a FIFO is a FIFO, a link to a regular file names the file replaced
// (the link stays).
//
// Paths are the system's (UTF-8, "/").

#include <string>

enum class OutputKind {
    File,     // a regular file or a name not taken: replaced through a temporary file
    Stream,   // a FIFO or a character device: written into directly
    Refused,  // nothing to write into (a folder, a block device, a socket)
};

struct OutputTarget {
    OutputKind kind = OutputKind::File;
    // File: the file replaced or made, `path` with its chain of links
    // followed (a relative link read from its own folder); the temporary
    // file goes beside it. Stream: `path` as given.
    std::string path;
    // Refused: why, as a message's end ("is a folder").
    std::string refusal;
};

// What writing to `path` reaches. False, with errno's reason in `error`,
// when its chain of links cannot be followed (a loop, a link that cannot be
// read).
bool findOutputTarget(const std::string& path, OutputTarget& target, int& error);

// The refusal of a path no save may write ("is a folder", "is a block
// device", "is a socket"), through its links; empty for anything else, a
// name not taken and one that cannot be looked at included (the write
// itself then says why).
std::string refusedOutputText(const std::string& path);
