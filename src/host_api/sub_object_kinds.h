#pragma once
// The kinds of sub-object managers a document object can have
// (INaxDocObject::hasSubObjectMgr, subObjectMgr), by identifier.

#include "frame/nax_id.h"

// Datums: {7348ECD4-60A1-4CC4-B414-03754AD7F2CE}.
inline const NaxID& datumSubObjectKind() {
    static const NaxID kind(0x7348ECD4, 0x60A1, 0x4CC4, 0xB4, 0x14, 0x03, 0x75, 0x4A, 0xD7, 0xF2,
                            0xCE);
    return kind;
}

// Features: {ACB43DF0-D0AE-43F8-BBFE-3CCBD80C500E}.
inline const NaxID& featureSubObjectKind() {
    static const NaxID kind(0xACB43DF0, 0xD0AE, 0x43F8, 0xBB, 0xFE, 0x3C, 0xCB, 0xD8, 0x0C, 0x50,
                            0x0E);
    return kind;
}

// Coordinate systems: {4705AB39-E004-403E-BD9F-844BCBE35C15}.
inline const NaxID& csysSubObjectKind() {
    static const NaxID kind(0x4705AB39, 0xE004, 0x403E, 0xBD, 0x9F, 0x84, 0x4B, 0xCB, 0xE3, 0x5C,
                            0x15);
    return kind;
}
