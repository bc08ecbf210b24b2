#pragma once
// NaxPointsInfo: the information record of a host point object
// (INaxPoints::info). It is a plain record owned by the point object and
// lives as long as the object; callers read and write it in place.
//
// - stateValue: an int the host keeps with the object's contents. Undo
//   items save it and exchange it back (INaxPoints::exchangeInfoState); its
//   meaning is the host's (the stand-in host changes it only when asked).
// - sampleRatio: the share of the originally loaded points that the object
//   still holds, 1 for a complete set. Samplers scale it when they finish;
//   no undo item of the module's restores it: the host's undo step puts it
//   back with the points (the stand-in's document step records it).
// - transform: the placement of the object's points relative to the frame
//   of its source file (row-major, the identity by default).
// - reloadBox: the box and cell resolution that a reloading sampler uses to
//   decide which re-read points fall into cells the object still occupies.
//   The host sets it when it loads the object from a file: the box of the
//   loaded points and the resolution r = min(1024, max(1, trunc(sqrt(n /
//   400)))) for n loaded points, so that a cell of a scanned surface holds
//   about 400 of them and even a 1 % sample still occupies it. Unset
//   (resolution 0, an empty box) for an object not loaded from a file: no
//   reload is possible then.

#include "geometry/box3.h"
#include "geometry/matrix4.h"

// The box and resolution (cells per side, 1..1024; 0 when unset) of a
// reloading sampler.
struct NaxReloadBox {
    Box3 box;
    int resolution = 0;
};

class NaxPointsInfo {
public:
    int stateValue() const { return stateValue_; }
    void setStateValue(int value) { stateValue_ = value; }

    double sampleRatio() const { return sampleRatio_; }
    void setSampleRatio(double ratio) { sampleRatio_ = ratio; }

    const Matrix4& transform() const { return transform_; }
    void setTransform(const Matrix4& m) { transform_ = m; }

    const NaxReloadBox& reloadBox() const { return reloadBox_; }
    void setReloadBox(const NaxReloadBox& box) { reloadBox_ = box; }

private:
    int stateValue_ = 0;
    double sampleRatio_ = 1.0;
    Matrix4 transform_;
    NaxReloadBox reloadBox_;
};
