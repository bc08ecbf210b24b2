#pragma once
// The stand-in host's graphics document ("IGfxDoc"): one display per
// document object (StandInObjectGraphics, made at the first request and
// kept for the object's life in this document), whose box is the object's
// bounds as they are at the call and whose one part is "Point", the
// object's points (its own pick target). Objects without a point part have
// no "Point" part.

#include <map>

#include "frame/iptr.h"
#include "host_api/igfx_doc.h"

class StandInObjectGraphics : public virtual IGfxObjectGraphics {
public:
    static constexpr const char kClassName[] = "StandInObjectGraphics";

    // The display of `object` (not held), with a "Point" part when
    // `withPoints`; a part has no parts of its own.
    StandInObjectGraphics(INaxDocObject* object, bool withPoints);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    Box3 bounds() override;
    IGfxObjectGraphics* child(const char* name) override;
    INaxUnknown* target() override { return static_cast<IGfxObjectGraphics*>(this); }

private:
    INaxDocObject* object_;
    IPtr<StandInObjectGraphics> points_;
};

class StandInGfxDoc : public virtual IGfxDoc {
public:
    static constexpr const char kClassName[] = "StandInGfxDoc";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    IGfxObjectGraphics* objectGraphics(INaxDocObject* object) override;

private:
    std::map<INaxDocObject*, IPtr<StandInObjectGraphics>> displays_;
};
