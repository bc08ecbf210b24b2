/*
 * Implements the BinInput device over a C FILE*, which is closed by close() or the destructor.
 * Attaching a file measures its size, on which the count checks of the base class rest. With a
 * null file, reads answer 0 and seeks false.
 */
#include "data/io/bin_input_file.h"

#include <sys/types.h>

#include "data/io/file_ops.h"

BinInputFile::BinInputFile(FILE* file) : file_(file) {
    // Leaves the file at its start, whereas setFile returns to the position it found.
    measure(0);
}

BinInputFile::BinInputFile(const LumWString& path) : BinInputFile(wfopenPath(path, "rb")) {}

BinInputFile::~BinInputFile() {
    close();
}

int BinInputFile::read(void* dst, int len) {
    if (!file_ || len <= 0) return 0;
    return static_cast<int>(std::fread(dst, 1, static_cast<size_t>(len), file_));
}

int64_t BinInputFile::tell() {
    return file_ ? static_cast<int64_t>(ftello(file_)) : 0;
}

bool BinInputFile::seek(int64_t pos, bool fromStart) {
    if (!file_) return false;
    return fseeko(file_, static_cast<off_t>(pos), fromStart ? SEEK_SET : SEEK_END) == 0;
}

bool BinInputFile::isGood() {
    return file_ && std::ferror(file_) == 0;
}

void BinInputFile::close() {
    if (!file_) return;
    std::fclose(file_);
    file_ = nullptr;
}

void BinInputFile::setFile(FILE* file) {
    file_ = file;
    measure(file_ ? tell() : 0);
}

void BinInputFile::measure(int64_t restore) {
    clearSourceSize();
    if (!file_) return;
    // A file that cannot seek, such as a pipe, stays unsized, and the fixed byte cap applies.
    if (fseeko(file_, 0, SEEK_END) == 0) {
        const off_t size = ftello(file_);
        if (size >= 0) setSourceSize(size);
    }
    fseeko(file_, static_cast<off_t>(restore < 0 ? 0 : restore), SEEK_SET);
}
