#pragma once
// IPointNormalCalculator: computes a normal for every live point of a host
// point object from its neighbourhood (Complex0D_NormalFixer, without
// keeping orientation). Records no undo step. Made by the interface name
// "IPointNormalCalculator". Operations in slot order; the commands know
// some of them by other names (noted below).

#include "frame/nax_object.h"

class IPointNormalCalculator : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IPointNormalCalculator";

    // slot 0: Binds the object answering "INaxPoints". False for null, an
    // object that is no point object, or a calculator already attached.
    virtual bool attach(INaxUnknown* object) = 0;
    // slot 1: Computes the normals of every live point: `fine` chooses about
    // 40 neighbours per fit, otherwise about 80; with `checkCancel` the
    // object's progress is asked whether the user cancelled. The object gets
    // a normal array when it has none (sized to its points, every entry the
    // no-normal value (0, 0, 0) before the run, so deleted points read as
    // having no normal). True on success, after a redraw. False when not
    // attached, or when the computation failed or was cancelled: then a
    // normal array made by this call is dropped again, while normals the
    // object had before the call come back exactly as they were. (Also
    // called compute by the commands.)
    virtual bool computeNormals(bool fine, bool checkCancel) = 0;
};
