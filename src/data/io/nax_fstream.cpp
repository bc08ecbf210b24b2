/*
 * Three stream classes, each owning a NaxFdStreambuf, turn the result of its open and close into
 * stream state through two shared helpers. The path constructors first delegate to the default
 * one, which attaches the buffer, and then open.
 */
#include "data/io/nax_fstream.h"

#include "frame/lum_wstring.h"

namespace {

// Opens the buffer; a failed open marks the stream failed and bad.
void openInto(std::ios& stream, NaxFdStreambuf& buffer, const LumWString& path, int mode) {
    // Success clears bits left by an earlier file; opening while a file is open answers null and
    // marks the stream failed.
    if (buffer.open(path, mode))
        stream.clear();
    else
        stream.setstate(std::ios::failbit | std::ios::badbit);
}

void closeFrom(std::ios& stream, NaxFdStreambuf& buffer) {
    // Null also means nothing was open, so a second close sets failbit.
    if (!buffer.close()) stream.setstate(std::ios::failbit);
}

}  // namespace

// The base is built before the buffer member, so it receives the buffer afterwards.

NaxIfstream::NaxIfstream() : std::istream(nullptr) {
    // Attaching also clears the badbit set by the null buffer.
    rdbuf(&buffer_);
}

NaxIfstream::NaxIfstream(const LumWString& path) : NaxIfstream() {
    open(path);
}

NaxIfstream::~NaxIfstream() {
    // A failed close goes unreported here; call close() first to see it in the stream state.
    buffer_.close();
}

void NaxIfstream::open(const LumWString& path) {
    openInto(*this, buffer_, path, NaxOpenMode::kIn | NaxOpenMode::kBinary);
}

void NaxIfstream::close() {
    closeFrom(*this, buffer_);
}

NaxOfstream::NaxOfstream() : std::ostream(nullptr) {
    rdbuf(&buffer_);
}

NaxOfstream::NaxOfstream(const LumWString& path, int mode) : NaxOfstream() {
    open(path, mode);
}

NaxOfstream::~NaxOfstream() {
    buffer_.close();
}

void NaxOfstream::open(const LumWString& path, int mode) {
    openInto(*this, buffer_, path, mode);
}

void NaxOfstream::close() {
    closeFrom(*this, buffer_);
}

NaxFstream::NaxFstream() : std::iostream(nullptr) {
    rdbuf(&buffer_);
}

NaxFstream::NaxFstream(const LumWString& path, int mode) : NaxFstream() {
    open(path, mode);
}

NaxFstream::~NaxFstream() {
    buffer_.close();
}

void NaxFstream::open(const LumWString& path, int mode) {
    openInto(*this, buffer_, path, mode);
}

void NaxFstream::close() {
    closeFrom(*this, buffer_);
}
