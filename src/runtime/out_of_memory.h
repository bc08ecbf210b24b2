#pragma once
// What happens when memory cannot be had: the spill-file name, the memory
// report (memory.log in the logs directory) and the one out-of-memory
// message, after which the process ends with exit code -1.
//
// A failure that happens while the report is being made (the report itself
// builds strings and writes a file) ends the process at once, without a
// second report.

#include <cstddef>

class LumWString;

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

// Shows the out-of-memory message for codes -5 to -1: through the host's
// error service when the setting "Memory/UseErrorService" is true (nothing
// when that service is missing), else on the standard error in place of a
// message box; rendering is suspended while it is up. Answers false: the
// caller then ends the process.
bool lumOutOfMemory(int code);

// memory.log, then the message, then the end of the process; answers false
// only when a test has replaced the process end.
bool lumLogAndReport(size_t attempted, int code);
// The same without memory.log.
bool lumReportOrExit(int code);
// memory.log, the message with code -4, the end; answers 0 when a test has
// replaced the process end.
int lumFailAllocation(size_t attempted);
