#pragma once
// The stand-in host's graphics document ("IGfxDoc"): one display per
// document object (StandInObjectGraphics, made at the first request and
// kept for the object's life in this document), whose box is the object's
// bounds as they are at the call and whose one part is "Point", the
// object's points (its own pick target). Objects without a point part have
// no "Point" part. It answers "INaxDataReceiver" too: the settings it is
// told again (an int, "Graphics/Max Static Tris") are kept by key.

#include <map>
#include <string>

#include "frame/iptr.h"
#include "host_api/igfx_doc.h"
#include "host_api/inax_data_receiver.h"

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

class StandInGfxDoc : public virtual IGfxDoc, public virtual INaxDataReceiver {
public:
    static constexpr const char kClassName[] = "StandInGfxDoc";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    IGfxObjectGraphics* objectGraphics(INaxDocObject* object) override;
    // The stand-in draws nothing: counted (updates()).
    void update(int) override { ++updates_; }
    int updates() const { return updates_; }

    // INaxDataReceiver: an int setting is kept; the other notices change
    // nothing here.
    void onNotice0(const char*, int, int) override {}
    void onNotice1(const char*, int, int) override {}
    void onInt(const char* key, int value) override;
    void onBool(const char*, bool) override {}
    void onDouble(const char*, double) override {}
    void onString(const char*, const LumWString*) override {}
    void onChanged(const char*) override {}

    // The int setting last told for the key (`otherwise` when none was).
    int intSetting(const std::string& key, int otherwise) const;

private:
    std::map<INaxDocObject*, IPtr<StandInObjectGraphics>> displays_;
    std::map<std::string, int> ints_;
    int updates_ = 0;
};
