#pragma once
// ProgressCallbackBase: the progress mixin of algorithms and point arrays.
// It holds this object's part of the host progress display in thousandths
// (start..end, start -1 meaning reporting is off), the position last sent,
// a flag byte (aborted, cancel checking, quiet) and the host progress service
// as a borrowed sink. An algorithm brackets its work with beginReport and
// endReport, reports with report/reportFraction and stops when a report
// answers false. Not thread-safe: one object serves one thread at a time.

#include <cstdint>

class INaxProgress;

class ProgressCallbackBase {
public:
    static constexpr uint8_t kAborted = 1;      // a cancellation was seen
    static constexpr uint8_t kCancelCheck = 2;  // cancel answers abort; still reports poll
    static constexpr uint8_t kQuiet = 8;        // nothing reaches the sink

    // Reporting off, range 0..1000, cancel checking on, no sink.
    ProgressCallbackBase() = default;
    // A copy has reporting off but keeps the source's flags and sink.
    ProgressCallbackBase(const ProgressCallbackBase& other);
    ProgressCallbackBase& operator=(const ProgressCallbackBase& other);

    virtual ~ProgressCallbackBase() = default;  // [0] the sink is borrowed

    // [1] Sets the part in percent (a negative bound stays as it is), clamped
    // to 0..100 with start <= end; nothing while reporting is off.
    virtual void setRangePercent(int startPercent, int endPercent);
    // [2] The part in percent; 0 and 0 while reporting is off.
    virtual void getRangePercent(int& startPercent, int& endPercent);
    // [3], [4] The three positions in thousandths, unchecked.
    virtual void setRaw(int start, int end, int last);
    virtual void getRaw(int& start, int& end, int& last);
    // [5] On: range 0..1000 into the host's "INaxProgress" service (null when
    // the host has none). Off: reporting off, no sink.
    virtual void setProgressSink(bool on);
    // [6] Copies range, sink and flags into `target` (its last position 0)
    // unless it is null or this object; answers `target`.
    virtual ProgressCallbackBase* copySettings(ProgressCallbackBase* target);
    // [7] Takes the settings of `source`.
    virtual void copySettingsFrom(ProgressCallbackBase* source);
    // [8] Clears the aborted flag and sends 0; true when reporting is not possible.
    virtual bool beginReport();
    // [9] Reports i / n; n <= 0 counts as fraction 0.
    virtual bool report(int i, int n);
    // [10] Reports a fraction of this object's part (clamped to 0..1, NaN as
    // 0); a report that does not move the display polls the sink instead
    // while cancel checking is on. False means stop.
    virtual bool reportFraction(float x);
    // [11] Clears the aborted flag and sends 1; true when reporting is not possible.
    virtual bool endReport();
    // [12] Sets cancel checking; true when the flag changed.
    virtual bool setCancelCheck(bool on);
    // [13]
    virtual bool isAborted();
    // [14] Clears (on) or sets (off) the quiet flag; true when it changed.
    virtual bool enableReporting(bool on);
    // [15] Sets or clears the aborted flag; true.
    virtual bool setAborted(bool on);
    // [16]
    virtual uint8_t flags();
    // [17] Asks the sink, even while reporting is off or quiet.
    virtual bool isCancelled();

    INaxProgress* sink() const { return sink_; }

private:
    bool canReport() const { return start_ >= 0 && sink_ && !(flags_ & kQuiet); }

    int start_ = -1;
    int end_ = 1000;
    int last_ = 0;
    uint8_t flags_ = kCancelCheck;
    INaxProgress* sink_ = nullptr;
};
