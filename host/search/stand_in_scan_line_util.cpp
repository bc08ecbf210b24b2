/*
 * Groups the points of a scan into lines and answers questions about each line. bind() must come
 * first: it sorts the points, marks where each line starts and then has readLineViews() collect
 * the viewing directions. Everything else reads those shared arrays, and the line records hold no
 * points of their own, only a range in them. A new bind() replaces the arrays and destroys the
 * records handed out before.
 */
#include "host/search/stand_in_scan_line_util.h"

#include <algorithm>
#include <cstdint>
#include <map>

#include "data/grid/nax_scan_line_array.h"
#include "data/points/real_p_array.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host_api/icomplex0d.h"
#include "host_api/inax_points.h"
#include "runtime/bit_vector.h"

// A view of one run of the owner's order_. It refers back to the owner, so it must not outlive it.
class StandInScanLineUtil::Record : public virtual IScanLineRecord {
public:
    Record(const StandInScanLineUtil& owner, int index, int first, int count)
        : owner_(owner), index_(index), first_(first), count_(count) {}

    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, "StandInScanLineRecord") ||
               matchInterfaceName(name, context, static_cast<IScanLineRecord*>(this),
                                  IScanLineRecord::kInterfaceName);
    }
    const char* className() const override { return "StandInScanLineRecord"; }

    int pointCount() const override { return count_; }
    int pointIndex(int j) const override {
        // Numbers j count from 1, while first_ is an offset from 0: with first_ 5, j = 1 reads
        // order_[5]. Outside the run the answer is 0, which point() takes as no point.
        return j < 1 || j > count_ ? 0 : owner_.order_[static_cast<size_t>(first_ + j - 1)];
    }
    NaxVector point(int j) const override {
        const int index = pointIndex(j);
        NaxVector p;
        if (index != 0 && owner_.points_) owner_.points_->get(index, p);
        return p;
    }
    int scanNumber() const override { return info().scan; }
    int lineNumber() const override { return info().line; }
    NaxVector viewDirection() const override { return info().view; }
    NaxVector fallbackViewDirection() const override { return info().fallback; }

private:
    const LineInfo& info() const { return owner_.info_[static_cast<size_t>(index_)]; }

    const StandInScanLineUtil& owner_;
    int index_;
    int first_;
    int count_;
};

// The braces make one element of value 0, which lineCount() needs to give 0 before any bind; an
// empty starts_ would give -1.
StandInScanLineUtil::StandInScanLineUtil() : starts_{0} {}

StandInScanLineUtil::~StandInScanLineUtil() = default;

bool StandInScanLineUtil::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IScanLineUtil*>(this),
                              IScanLineUtil::kInterfaceName);
}

INaxUnknown* StandInScanLineUtil::create(void** iface) {
    auto* util = new StandInScanLineUtil();
    *iface = static_cast<IScanLineUtil*>(util);
    return util;
}

bool StandInScanLineUtil::bind(INaxUnknown* pointSet, const BitVector* mask) {
    // An empty subset stands for all points.
    const BitVector* subset = mask && mask->getNumSet() > 0 ? mask : nullptr;
    // All earlier state goes before the first check that can fail, so a bind that returns false
    // leaves no lines.
    points_ = nullptr;
    order_.clear();
    starts_.assign(1, 0);
    records_.clear();
    info_.clear();
    IComplex0D* set = QueryCast<IComplex0D>(pointSet).get();
    if (!set) {
        if (INaxPoints* object = QueryCast<INaxPoints>(pointSet).get()) set = object->complexView();
    }
    const INaxScanLineArray* lines = set ? set->scanLines() : nullptr;
    if (!lines || !set->points()) return false;
    points_ = set->points();
    const BitVector* exclusion = set->exclusion();
    // The two arrays may differ in length; only point numbers present in both are read.
    const int n = std::min(points_->size(), lines->pointCount());

    // (scan, line, position) packed into one key beside the point number:
    // one sort orders the points line by line.
    std::vector<std::pair<std::uint64_t, int>> keyed;
    keyed.reserve(static_cast<size_t>(std::max(n, 0)));
    // The (scan, line) of every live point, in or out of the subset.
    std::unordered_set<std::uint32_t> liveLines;
    for (int i = 1; i <= n; ++i) {
        if (exclusion && exclusion->isSet(i)) continue;
        int scan = 0, line = 0, position = 0;
        lines->getPoint(i, scan, line, position);
        // Scan 0 marks a point without a scan-line record.
        if (scan == 0) continue;
        // Entered before the subset test, so a mask narrows the lines but does not alter the
        // fallback directions of their scans.
        liveLines.insert(static_cast<std::uint32_t>(scan) << 16 | static_cast<std::uint32_t>(line));
        if (subset && !subset->isSet(i)) continue;
        const std::uint64_t key = (static_cast<std::uint64_t>(scan) << 32) |
                                  (static_cast<std::uint64_t>(line) << 16) |
                                  static_cast<std::uint64_t>(position);
        keyed.emplace_back(key, i);
    }
    std::sort(keyed.begin(), keyed.end());
    order_.reserve(keyed.size());
    for (size_t k = 0; k < keyed.size(); ++k) {
        // Shifting out the position leaves scan and line, so a difference here means a new line.
        // Three points in lines A, A, B give starts_ 0, 2 and, with the closing entry below, 3:
        // two lines.
        if (k > 0 && (keyed[k].first >> 16) != (keyed[k - 1].first >> 16))
            starts_.push_back(static_cast<int>(k));
        order_.push_back(keyed[k].second);
    }
    // The closing entry gives the last line its end. Without points it is left out, so that the
    // count stays 0.
    if (!order_.empty()) starts_.push_back(static_cast<int>(order_.size()));
    records_.resize(static_cast<size_t>(lineCount()));
    // Needs order_ and starts_ complete, as it looks up each line through its first point.
    readLineViews(*lines, liveLines);
    return true;
}

void StandInScanLineUtil::readLineViews(const INaxScanLineArray& lines,
                                        const std::unordered_set<std::uint32_t>& liveLines) {
    // Per scan the sum of the recorded directions of its lines that hold a
    // live point: the fallback. A line whose points are all deleted has
    // no say (a saved file keeps no record of it).
    std::map<int, NaxVector> scanSums;
    if (const NaxScanLineArray* array =
            NaxScanLineArray::queryFrom(const_cast<INaxScanLineArray*>(&lines))) {
        for (int k = 1; k <= array->lineRecordCount(); ++k) {
            const NaxScanLineArray::Line record = array->lineRecord(k);
            // In these records `line` serves as the scan number and `position` as the line number,
            // so the key has the same layout as the ones bind() entered.
            if (liveLines.count(static_cast<std::uint32_t>(record.line) << 16 | record.position))
                scanSums[record.line] += record.direction;
        }
    }
    info_.resize(static_cast<size_t>(lineCount()));
    for (int i = 1; i <= lineCount(); ++i) {
        LineInfo& info = info_[static_cast<size_t>(i - 1)];
        int value = 0;
        // Every point of a run shares scan and line, so the first one speaks for the whole line;
        // its position is read into `value` and not used.
        lines.getPoint(order_[static_cast<size_t>(starts_[static_cast<size_t>(i - 1)])], info.scan,
                       info.line, value);
        info.view = lines.lineDirection(info.scan, info.line);
        const auto sum = scanSums.find(info.scan);
        // Directions that cancel out have no length to divide by, and the fallback keeps its
        // default. Otherwise (1,0,0) and (0,1,0) sum to length 1.414 and give (0.707,0.707,0).
        if (sum != scanSums.end() && sum->second.length() > 0)
            info.fallback = sum->second / sum->second.length();
    }
}

// The median distance between neighbouring points of the same line, so a few wide holes in a line
// hardly move it.
double StandInScanLineUtil::tolerance() const {
    std::vector<double> gaps;
    for (int i = 1; i <= lineCount(); ++i) {
        NaxVector previous;
        for (int k = starts_[static_cast<size_t>(i - 1)]; k < starts_[static_cast<size_t>(i)];
             ++k) {
            NaxVector p;
            points_->get(order_[static_cast<size_t>(k)], p);
            // The first point of a line has no predecessor; the step from one line to the next is
            // thus never counted.
            if (k > starts_[static_cast<size_t>(i - 1)]) gaps.push_back((p - previous).length());
            previous = p;
        }
    }
    if (gaps.empty()) return 0;
    // For an even count this is the lower of the two middle gaps: of 0.1, 0.2, 0.3 and 5.0, index
    // (4 - 1) / 2 = 1 gives 0.2.
    const auto middle = gaps.begin() + static_cast<std::ptrdiff_t>((gaps.size() - 1) / 2);
    std::nth_element(gaps.begin(), middle, gaps.end());
    return *middle;
}

IScanLineRecord* StandInScanLineUtil::line(int i) {
    if (i < 1 || i > lineCount()) return nullptr;
    // The record stays owned here and is reused by later calls, so callers must not delete it.
    std::unique_ptr<Record>& record = records_[static_cast<size_t>(i - 1)];
    if (!record) {
        const int first = starts_[static_cast<size_t>(i - 1)];
        record =
            std::make_unique<Record>(*this, i - 1, first, starts_[static_cast<size_t>(i)] - first);
    }
    return record.get();
}
