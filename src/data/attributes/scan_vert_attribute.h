#pragma once
// Scan_VertAttribute: a per-point attribute (LumAttribute) attached to the
// vertices of an ordered host scan. Attaching makes the attribute's own
// selection (the scan's points in a point state), which it shares by count
// with any clone; the scan itself is held without a reference, so the host
// keeps it alive while it uses the attribute.

#include "data/attributes/iscan_vert_attribute.h"
#include "data/attributes/lum_attribute.h"

class Scan_VertAttribute : public virtual IScan_VertAttribute, public LumAttribute {
public:
    static constexpr const char kClassName[] = "Scan_VertAttribute";

    Scan_VertAttribute() = default;
    Scan_VertAttribute(const Scan_VertAttribute&) = delete;
    Scan_VertAttribute& operator=(const Scan_VertAttribute&) = delete;
    ~Scan_VertAttribute() override;

    // Answers "Scan_VertAttribute", "IScan_VertAttribute", what LumAttribute
    // answers and "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool attach(IScan* scan, int state) override;
    IScan* scan() override { return scan_; }
    IScan* scan() const override { return scan_; }

    BitVector* ownedSelection() const { return ownedSelection_; }

private:
    IScan* scan_ = nullptr;                // not counted
    BitVector* ownedSelection_ = nullptr;  // one reference held
};
