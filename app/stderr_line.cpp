#include "app/stderr_line.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <iostream>
#include <streambuf>

namespace {

std::atomic<bool> gLineOpen{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// Writes all of `size` bytes to standard error, retrying short writes and
// interruptions; false when the system refuses. Async-signal-safe.
bool writeAll(const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(STDERR_FILENO, data, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

// std::cerr's buffer: unbuffered, every piece written at once, the line's
// state noted around it.
class TrackingBuffer : public std::streambuf {
protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        const char byte = traits_type::to_char_type(c);
        return put(&byte, 1) ? c : traits_type::eof();
    }
    std::streamsize xsputn(const char* data, std::streamsize size) override {
        return size <= 0 || put(data, static_cast<std::size_t>(size)) ? size : 0;
    }

private:
    static bool put(const char* data, std::size_t size) {
        StderrLine::writing();
        if (!writeAll(data, size)) return false;  // the line may stay open
        StderrLine::wrote(data[size - 1] != '\n');
        return true;
    }
};

}  // namespace

void StderrLine::track() {
    static TrackingBuffer* const buffer = [] {
        auto* made = new TrackingBuffer;  // never deleted: std::cerr writes to the end
        std::cerr.flush();
        std::cerr.rdbuf(made);
        return made;
    }();
    (void)buffer;
}

bool StderrLine::mayBeOpen() noexcept {
    return gLineOpen.load();
}

void StderrLine::writing() noexcept {
    gLineOpen.store(true);
}

void StderrLine::wrote(bool lineOpen) noexcept {
    gLineOpen.store(lineOpen);
}

void StderrLine::writeOwnLine(const char* text) noexcept {
    std::size_t length = 0;
    while (text[length] != '\0')
        ++length;
    if (gLineOpen.load()) (void)writeAll("\n", 1);
    writing();
    if (writeAll(text, length)) wrote(length > 0 && text[length - 1] != '\n');
}
