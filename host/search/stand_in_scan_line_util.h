#pragma once
// The stand-in host's scan-line walk (IScanLineUtil, whose header says what a
// line is): binding sorts the live points that carry a scan-line record by
// (scan, line, position, point number) once and keeps the runs with their
// scan, line and viewing directions; the line records are made on first use
// and read the positions from the point set's array. Made anew on every
// look-up of "IScanLineUtil" (count 0, owned by the caller).

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "geometry/nax_vector.h"
#include "host_api/iscan_line_util.h"

class INaxScanLineArray;
class RealPArray;

class StandInScanLineUtil : public virtual IScanLineUtil {
public:
    static constexpr const char kClassName[] = "StandInScanLineUtil";

    StandInScanLineUtil();
    StandInScanLineUtil(const StandInScanLineUtil&) = delete;
    StandInScanLineUtil& operator=(const StandInScanLineUtil&) = delete;
    ~StandInScanLineUtil() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool bind(INaxUnknown* pointSet, const BitVector* mask) override;
    int lineCount() const override { return static_cast<int>(starts_.size()) - 1; }
    IScanLineRecord* line(int i) override;
    double tolerance() const override;

    static INaxUnknown* create(void** iface);

private:
    class Record;
    // The lines' recorded views and their scans' fallbacks, from the
    // records of the lines in `liveLines` (scan << 16 | line).
    void readLineViews(const INaxScanLineArray& lines,
                       const std::unordered_set<std::uint32_t>& liveLines);

    const RealPArray* points_ = nullptr;
    std::vector<int> order_;   // point numbers, line after line
    std::vector<int> starts_;  // line i is order_[starts_[i - 1] .. starts_[i])
    // Per line: its scan and line numbers, its recorded and fallback views.
    struct LineInfo {
        int scan = 0;
        int line = 0;
        NaxVector view;
        NaxVector fallback;
    };
    std::vector<LineInfo> info_;
    std::vector<std::unique_ptr<Record>> records_;
};
