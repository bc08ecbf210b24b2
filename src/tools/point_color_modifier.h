#pragma once
// PointColorModifier: removes or greys the colours of a host point object
// (see IPointColorModifier), its undo step a colour snapshot (mask 4) taken
// at attach.
//
// Registered; made by the interface name "IPointColorModifier".

#include "tools/ipoint_color_modifier.h"

class PointColorModifier : public virtual IPointColorModifier {
public:
    static constexpr const char kClassName[] = "PointColorModifier";

    PointColorModifier() = default;
    PointColorModifier(const PointColorModifier&) = delete;
    PointColorModifier& operator=(const PointColorModifier&) = delete;

    // Answers "PointColorModifier", "IPointColorModifier", "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(INaxPoints* points) override;
    bool removeColors() override;
    bool makeGrey() override;

private:
    INaxPoints* points_ = nullptr;  // not owned
};
