#pragma once
// The chunk-type service: turns a chunk name of the chunk-type table into its
// 24-bit type number. The table is one module-wide string map, built on the
// first look-up and shared by every instance; building, releasing and look-up
// run under one lock, so any thread may look up at any time.

#include "frame/nax_object.h"

class ILumFileMagic : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "ILumFileMagic";

    // [0] The type number of the name; -1 for a name not in the table and
    // for a null name.
    virtual int lookup(const char* name) = 0;
};

class LumFileMagicImpl : public virtual ILumFileMagic {
public:
    static constexpr const char kClassName[] = "LumFileMagicImpl";

    // Answers "LumFileMagicImpl", "INaxUnknown" and "ILumFileMagic".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // [0] Builds the table when there is none, then looks the name up.
    int lookup(const char* name) override;
    // [1] Deletes the table; the next look-up builds it again.
    virtual void releaseTable();
};

// The module-wide chunk-type service, created (holding one reference of its
// own) on first use and kept for the module's life.
LumFileMagicImpl& moduleFileMagic();
// moduleFileMagic().lookup(name).
int lumChunkType(const char* name);
