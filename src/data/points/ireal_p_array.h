#pragma once
// IRealPArray: the one interface through which algorithms read and write a
// sequence of 3-D points (positions, normals or any other triple of reals per
// point). Points are numbered from 1; index 0 is never a point and reads as
// (0, 0, 0) where storage keeps it.
//
// Operations in slot order. Triples pass as pointers to three values (x, y, z
// or red, green, blue).

#include "frame/nax_object.h"

class BinInput;
class BinOutput;
class BitVector;
class Matrix4;
class NaxVector;

class IRealPArray : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IRealPArray";

    virtual int size() const = 0;     // [0] number of points n
    virtual bool clear() = 0;         // [1] true; n = 0 afterwards
    virtual bool reserve(int m) = 0;  // [2] room for m points (each class says how)
    // [3] A new copy with colours, or null when the class cannot copy; the
    // caller takes the object (reference count 0).
    virtual IRealPArray* clone() const = 0;
    // [4]-[7] Append a point; answer the new n, the index of the new point.
    virtual int append(const NaxVector& v) = 0;
    virtual int appendFloats(const float* p) = 0;
    virtual int appendDoubles(const double* p) = 0;
    virtual int appendXYZ(double x, double y, double z) = 0;
    virtual bool setSize(int m) = 0;  // [8] the point count becomes m
    // [9]-[12] Store point i.
    virtual bool set(int i, const NaxVector& v) = 0;
    virtual bool setFloats(int i, const float* p) = 0;
    virtual bool setDoubles(int i, const double* p) = 0;
    virtual bool setXYZ(int i, double x, double y, double z) = 0;
    // [13]-[16] Read point i.
    virtual bool get(int i, NaxVector& v) const = 0;
    virtual bool getFloats(int i, float* p) const = 0;
    virtual bool getDoubles(int i, double* p) const = 0;
    virtual bool getXYZ(int i, double& x, double& y, double& z) const = 0;
    // [17] Switches colours on or off; true when the colour state changed.
    virtual bool enableColors(bool on) = 0;
    // [18]-[20] The colour of point i; false when the array has no colours.
    virtual bool getColorFloats(int i, float* rgb) const = 0;
    virtual bool getColorDoubles(int i, double* rgb) const = 0;
    virtual bool getColorRGB(int i, double& r, double& g, double& b) const = 0;
    virtual bool hasColors() const = 0;  // [21]
    // [22] Bounds of the points whose bit is set; true.
    virtual bool boundsOfSelection(NaxVector& min, NaxVector& max,
                                   const BitVector* selection) const = 0;
    // [23] Bounds of all points; (0, 0, 0) twice for no points; true.
    virtual bool bounds(NaxVector& min, NaxVector& max) const = 0;
    virtual bool transform(const Matrix4& m) = 0;  // [24] true
    // [25] True when the whole stream form was read.
    virtual bool read(BinInput& in) = 0;
    // [26] The stream form without the points whose bit is set in
    // `excluded` (which may be null); the output's good state.
    virtual bool writeSelection(BinOutput& out, const BitVector* excluded) = 0;
    // [27] The stream form of the first m points, all when m <= 0.
    virtual bool write(BinOutput& out, int m) = 0;
};
