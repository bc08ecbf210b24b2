#pragma once
// PointLineCleaner: deletes the scan lines of a point object that repeat the
// last kept line (IPointLineCleaner): each line, with its fitted plane and
// spacing, is compared with the last line kept; when its points lie on
// average closer to that line's plane than its spacing and both planes face
// the same way, all its points are deleted and the kept line stays the
// reference. Every line from the second to the one before the last is
// tested (the last line is kept). With history
// on, a snapshot of every part is recorded first; the object is compacted.
// Registered; made by the interface name "IPointLineCleaner".

#include "tools/ipoint_line_tools.h"

class PointLineCleaner : public virtual IPointLineCleaner {
public:
    static constexpr const char kClassName[] = "PointLineCleaner";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    bool run() override;

private:
    INaxPoints* pointSet_ = nullptr;  // not owned
};

// PointLineOutlierRemover: deletes the isolated points of every scan line
// (IPointLineOutlierRemover): a point whose nearest neighbour along the
// line is more than twice as far as its neighbours' nearest ones; a line's
// last point is never deleted. History and compaction as the cleaner's.
// Registered; made by the interface name "IPointLineOutlierRemover".
class PointLineOutlierRemover : public virtual IPointLineOutlierRemover {
public:
    static constexpr const char kClassName[] = "PointLineOutlierRemover";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxUnknown* object) override;
    bool run() override;

private:
    INaxPoints* pointSet_ = nullptr;  // not owned
};
