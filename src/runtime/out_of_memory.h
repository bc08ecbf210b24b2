#pragma once
// What happens when memory cannot be had: the spill-file name, the memory
// report (memory.log in the logs directory) and the one out-of-memory
// message, after which the running command ends: an OutOfMemoryEnd unwinds
// its stack up to the host's frame, which ends the program (a batch program
// with status 1). Once that end is under way a later failure, on any
// thread, makes no second report.
//
// A failure that happens while the report is being made (the report itself
// builds strings and writes a file) ends the process at once, without a
// second report.

#include <cstddef>
#include <exception>
#include <new>

class LumWString;

// The end of a command that ran out of memory, once the report is out.
// Worker threads carry it to the thread that joins them. It is a
// std::bad_alloc, so that whatever handles a failed allocation handles it;
// the host's frame knows by its type that the report was made.
class OutOfMemoryEnd : public std::bad_alloc {
public:
    const char* what() const noexcept override;
};

// Whether the failure is an OutOfMemoryEnd.
bool isOutOfMemoryEnd(const std::exception_ptr& failure);

// Of the failures of several threads, the one to raise on the thread that
// joins them: the first kept, unless a later one is an OutOfMemoryEnd and
// the kept one is not (its report is out already; the other would make a
// second one).
void keepFailure(std::exception_ptr& kept, std::exception_ptr failure);

// The out-of-memory message, in English.
extern const char kOutOfMemoryMessage[];

// Names a new spill file: the setting "Directories/Temp Directory" (when
// that is empty or there is no settings store, the module's temporary
// directory, a bare drive with its root) followed by
// "\nax-<process id>-<low 32 bits of a monotonic counter>-temp", both
// numbers in eight lower-case hexadecimal digits. Answers true.
bool lumMakeSpillFileName(LumWString& path);

// Creates the spill file for reading and writing, exclusively and readable
// by the owner only (0600), and removes its name at once: the file lives
// as long as the descriptor. Answers the descriptor, or -1.
int lumOpenSpillFile(const LumWString& path);

// Writes memory.log into the setting "Directories/Logs Directory" (nothing
// without a settings store; the working directory when it is empty),
// replacing an earlier report. `attempted` is the
// byte size that could not be had (0: no such line).
void lumWriteMemoryLog(size_t attempted);
// Where lumWriteMemoryLog writes; empty without a settings store.
LumWString lumMemoryLogPath();

// Shows the out-of-memory message for codes -5 to -1: through the host's
// error service when the setting "Memory/UseErrorService" is true (nothing
// when that service is missing), else, in place of a message box, after
// the figures of memory.log ("Out of Memory", then the message), or on the
// standard error without a memory.log; rendering is suspended while it is
// up. Answers false: the caller then ends the process.
bool lumOutOfMemory(int code);

// memory.log, then the message, then the end (see the file comment; only
// the end once an end is under way); answers false only when a test has
// replaced the process end.
bool lumLogAndReport(size_t attempted, int code);
// The same without memory.log.
bool lumReportOrExit(int code);
// memory.log, the message with code -4, the end; answers 0 when a test has
// replaced the process end.
int lumFailAllocation(size_t attempted);
