#include "runtime/out_of_memory.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "data/io/file_ops.h"
#include "data/io/lum_path.h"
#include "data/io/nax_fstream.h"
#include "frame/current_translator.h"
#include "frame/iptr.h"
#include "frame/lum_wstring.h"
#include "frame/translate_message.h"
#include "host_api/idata_store.h"
#include "host_api/inax_error_service.h"
#include "host_api/inax_mmanager.h"
#include "runtime/alloc_seam.h"
#include "runtime/memory_status.h"
#include "runtime/module_values.h"
#include "runtime/nax_mm_manager.h"
#include "runtime/render_suspend.h"

const char kOutOfMemoryMessage[] =
    "While running this function, you have run out of memory.\n"
    "The application will close. After restarting, please read\n"
    "the online help about \"Memory Optimization\".";

const char* OutOfMemoryEnd::what() const noexcept {
    return "out of memory (reported)";
}

bool isOutOfMemoryEnd(const std::exception_ptr& failure) {
    if (!failure) return false;
    try {
        std::rethrow_exception(failure);
    } catch (const OutOfMemoryEnd&) {
        return true;
    } catch (...) {
        return false;
    }
}

void keepFailure(std::exception_ptr& kept, std::exception_ptr failure) {
    if (!failure) return;
    if (!kept || (isOutOfMemoryEnd(failure) && !isOutOfMemoryEnd(kept))) kept = std::move(failure);
}

namespace {

// The message as the module's own translator gives it (the English text
// widened), as a wide literal: showing it allocates nothing.
constexpr char16_t kOutOfMemoryMessageWide[] =
    u"While running this function, you have run out of memory.\n"
    u"The application will close. After restarting, please read\n"
    u"the online help about \"Memory Optimization\".";

// Set on the thread that is making the report.
thread_local bool tReporting = false;

// One report at a time: a second thread that runs out of memory waits
// while the first one ends the process.
std::mutex& reportMutex() {
    static std::mutex* mutex = new std::mutex;  // never destroyed: exit may run while it is held
    return *mutex;
}

class ReportScope {
public:
    ReportScope() : lock_(reportMutex()) { tReporting = true; }
    ~ReportScope() { tReporting = false; }
    ReportScope(const ReportScope&) = delete;
    ReportScope& operator=(const ReportScope&) = delete;

private:
    std::lock_guard<std::mutex> lock_;
};

// Ends the process at once when the report itself ran out of memory;
// answers true when that happened (and a test kept the process alive).
bool reentered() {
    if (!tReporting) return false;
    alloc_seam::endProcess(-1, true);
    return true;
}

// Appends one formatted line to the report text.
template <class... Args>
void addLine(std::string& text, const char* format, Args... args) {
    char line[128];
    const int n = std::snprintf(line, sizeof line, format, args...);
    if (n > 0) text.append(line, static_cast<size_t>(std::min<int>(n, sizeof line - 1)));
}

// The message box's caption and text at the end of memory.log; false when
// there is no memory.log to append to.
bool appendToMemoryLog(const LumWString& message) {
    const LumWString path = lumMemoryLogPath();
    if (path.isEmpty()) return false;
    NaxOfstream log(path, NaxOpenMode::kOut | NaxOpenMode::kApp);
    if (!log.isOpen()) return false;
    std::string text = "Out of Memory\n";
    text += message.narrow();
    text += '\n';
    log.write(text.data(), static_cast<std::streamsize>(text.size()));
    log.close();
    return true;
}

// A manager figure in kilobytes: units x 24 as a 32-bit product.
int kilobytes(int units) {
    return static_cast<int>(static_cast<unsigned>(units) * 24u);
}

}  // namespace

bool lumMakeSpillFileName(LumWString& path) {
    const auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    const unsigned counter = static_cast<unsigned>(static_cast<std::uint64_t>(ticks) & 0xFFFFFFFFu);
    const unsigned process = static_cast<unsigned>(::getpid());
    path.clear();
    {
        SPtr<IDataStore> store;
        if (store) path = store->getString("Directories/Temp Directory", nullptr);
    }
    if (path.isEmpty()) path = tempDirectory().pathWithDriveRoot();
    char name[64];
    std::snprintf(name, sizeof name, "\\nax-%08x-%08x-temp", process, counter);
    path.append(LumWString(name));
    return true;
}

int lumOpenSpillFile(const LumWString& path) {
    const int fd = openPath(path, O_RDWR | O_CREAT | O_EXCL, 0600);
    // Removed at once: the open descriptor keeps the file until it is
    // closed, so it goes with the process whatever happens.
    if (fd >= 0) removeFile(path);
    return fd;
}

LumWString lumMemoryLogPath() {
    SPtr<IDataStore> store;
    if (!store) return LumWString();
    LumWString path =
        LumWString::normalizedPathCopy(store->getString("Directories/Logs Directory", nullptr));
    path.pathAppend("memory.log");
    return path.pathWithDriveRoot();
}

void lumWriteMemoryLog(size_t attempted) {
    const LumWString path = lumMemoryLogPath();
    if (path.isEmpty()) return;

    std::uint64_t freePhysical = 0, totalPhysical = 0, freeSwap = 0, totalSwap = 0;
    lumMemoryStatus(&freePhysical, &totalPhysical, &freeSwap, &totalSwap, 1024);
    std::string text;
    if (attempted != 0) addLine(text, "attempted:        %7zub\n\n", attempted);
    addLine(text, "system free:      %7lldk\n", static_cast<long long>(freePhysical));
    addLine(text, "system total:     %7lldk\n", static_cast<long long>(totalPhysical));
    addLine(text, "swap free:        %7lldk\n", static_cast<long long>(freeSwap));
    addLine(text, "swap total:       %7lldk\n", static_cast<long long>(totalSwap));
    text += '\n';
    if (NaxMM::INaxMManager* manager = NaxMM::manager()) {
        addLine(text, "naxmm core now:   %7dk\n", kilobytes(manager->coreInUse_));
        addLine(text, "naxmm core limit: %7dk\n", kilobytes(manager->coreLimit()));
        addLine(text, "naxmm swap now:   %7dk\n", kilobytes(manager->swapInUse()));
        addLine(text, "naxmm swap limit: %7dk\n", kilobytes(manager->swapLimit()));
    } else {
        text += "naxmm not available\n";
    }
    text += '\n';

    // Each report replaces the one before.
    NaxOfstream log(path, NaxOpenMode::kOut | NaxOpenMode::kTrunc);
    if (!log.isOpen()) return;
    log.write(text.data(), static_cast<std::streamsize>(text.size()));
    log.close();
}

bool lumOutOfMemory(int code) {
    bool useErrorService = false;
    {
        SPtr<IDataStore> store;
        if (store) useErrorService = store->getBool("Memory/UseErrorService", nullptr);
    }
    IPtr<INaxErrorService> errors;
    if (useErrorService) {
        errors = SPtr<INaxErrorService>();
        if (!errors) return false;  // the host asked for its service but has none: nothing shown
    }
    if (code < -5 || code > -1) return false;

    // In the user's language. While the module's own translator is current
    // its result is the wide literal, which needs no memory; a host
    // translator is asked (should that run out of memory, the report is
    // re-entered and the process ends at once).
    LumWString message(kOutOfMemoryMessageWide, kOutOfMemoryMessage);
    if (!isTrivialTranslator(currentTranslator().get()))
        translateMessage(message, kOutOfMemoryMessage);
    RenderSuspendGuard guard;
    guard.suspend();
    if (errors) {
        int kind = 1;
        errors->show(message, &kind, lumEmptyCString());
    } else if (!appendToMemoryLog(message)) {
        // In place of a message box: after the figures in memory.log, which
        // the host names, else on the standard error.
        std::fprintf(stderr, "Out of Memory\n%s\n", message.narrow());
        std::fflush(stderr);
    }
    guard.resume();
    return false;
}

bool lumLogAndReport(size_t attempted, int code) {
    if (reentered()) return false;
    if (alloc_seam::endUnderWay()) {
        // Another failure made the report: this one only ends as well.
        alloc_seam::endProcess(-1, false);
        return false;
    }
    // The process ends inside the scope: a failure in an exit handler is a
    // re-entry and ends it at once.
    ReportScope scope;
    lumWriteMemoryLog(attempted);
    if (lumOutOfMemory(code)) return true;
    alloc_seam::endProcess(-1, false);
    return false;
}

bool lumReportOrExit(int code) {
    if (reentered()) return false;
    if (alloc_seam::endUnderWay()) {
        alloc_seam::endProcess(-1, false);
        return false;
    }
    ReportScope scope;
    if (lumOutOfMemory(code)) return true;
    alloc_seam::endProcess(-1, false);
    return false;
}

int lumFailAllocation(size_t attempted) {
    lumLogAndReport(attempted, -4);
    return 0;
}
