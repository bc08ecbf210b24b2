/*
 * Holds a step's output files back until they can be committed in the order they were added. Both
 * commit and fail empty the list, so the object can then take new files.
 */
#include "commands/step_files.h"

#include "commands/output_files.h"

SafeOutputFile& StepFiles::add(const LumWString& path) {
    // The file is held by pointer, so the returned reference survives growth of the vector.
    files_.push_back({path, std::make_unique<SafeOutputFile>()});
    return *files_.back().file;
}

void StepFiles::dropLast() {
    if (!files_.empty()) files_.pop_back();
}

bool StepFiles::fail(const LumWString& path) {
    std::string reason;
    if (!files_.empty() && files_.back().path == path) {
        // Read before pop_back, which destroys the file and its reason.
        reason = files_.back().file->reason();
        files_.pop_back();
    }
    // A false commit means a cancel or a failure already reported, so this message is left out.
    if (commit()) reportCantCreate(path, sourceFile_, line_, reason);
    return false;
}

bool StepFiles::commit() {
    std::vector<Pending> files;
    // Emptying files_ first means every return discards what is uncommitted: if the second of
    // three fails, the first stays and the third is dropped.
    files.swap(files_);
    if (writeCancelled()) return false;
    for (Pending& pending : files) {
        if (!pending.file->commit()) {
            reportCantCreate(pending.path, sourceFile_, line_, pending.file->reason());
            return false;
        }
        addRecentFile(pending.path);
    }
    return true;
}
