#pragma once
// PointEraser: deletes the selected (or the unselected) points of a host
// point object, with one undo step per erase when asked, and compacts the
// object after a big erase (see IPointEraser). Excluded points are never
// deleted.
//
// Registered; made by the interface name "IPointEraser".

#include "tools/ipoint_eraser.h"

class PointEraser : public virtual IPointEraser {
public:
    static constexpr const char kClassName[] = "PointEraser";

    PointEraser() = default;
    PointEraser(const PointEraser&) = delete;
    PointEraser& operator=(const PointEraser&) = delete;

    // Answers "PointEraser", "IPointEraser", "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxPoints* points) override;
    bool setRecordHistory(bool record) override;
    void erase(bool invert, BitVector* subset) override;

private:
    INaxPoints* points_ = nullptr;  // not owned
    bool recordHistory_ = false;
};
