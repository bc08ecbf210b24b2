/*
 * Keeps mutex-guarded lists of text lines: a record stores its own calls and, while a log is
 * attached, forwards each one there behind its prefix. Readers get copies, so other threads can go
 * on adding lines.
 */
#include "host/services/call_log.h"

#include <utility>

void CallLog::add(const std::string& line) {
    std::lock_guard lock(mutex_);
    lines_.push_back(line);
}

std::vector<std::string> CallLog::lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

std::vector<std::string> CallLog::linesStartingWith(const std::string& prefix) const {
    std::vector<std::string> found;
    std::lock_guard lock(mutex_);
    for (const std::string& line : lines_)
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

void CallLog::clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}

void CallRecord::add(const std::string& call) {
    CallLog* log = nullptr;
    std::string line;
    {
        std::lock_guard lock(mutex_);
        calls_.push_back(call);
        log = log_;
        if (log) line = prefix_ + " " + call;
    }
    // Called after the record's lock is released, so the two mutexes are never held together. An
    // add already under way may still use the old log after copyInto has replaced it.
    if (log) log->add(line);
}

std::vector<std::string> CallRecord::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void CallRecord::clear() {
    std::lock_guard lock(mutex_);
    calls_.clear();
}

void CallRecord::copyInto(CallLog* log, std::string prefix) {
    std::lock_guard lock(mutex_);
    log_ = log;
    prefix_ = std::move(prefix);
}
