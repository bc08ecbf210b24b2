#pragma once
// What the stand-in host's recording services were asked, in order.
//
// CallRecord: the calls one service received, one line each (the operation
// and its arguments: "push 4", "setVisible 0"). A record may also copy each
// line, behind the service's prefix ("cursor push 4"), into a CallLog that
// several services share, so that a test sees what a command asked of the
// host across services and in which order. Both are safe to use from
// several threads.

#include <mutex>
#include <string>
#include <vector>

class CallLog {
public:
    void add(const std::string& line);
    std::vector<std::string> lines() const;
    // The lines that begin with `prefix`, in order.
    std::vector<std::string> linesStartingWith(const std::string& prefix) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

class CallRecord {
public:
    CallRecord() = default;
    CallRecord(const CallRecord&) = delete;
    CallRecord& operator=(const CallRecord&) = delete;

    void add(const std::string& call);
    std::vector<std::string> calls() const;
    void clear();
    // From now on every call is copied into `log` (none: null) as
    // "PREFIX CALL".
    void copyInto(CallLog* log, std::string prefix);

private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
    CallLog* log_ = nullptr;
    std::string prefix_;
};
