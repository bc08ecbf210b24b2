#pragma once
// INaxItr: the protocol by which the host draws the module's feedback
// geometry (circles, fitted planes, point normals, labels). The host asks
// the iterator for primitives and, per primitive, for vertices and,
// as the hint asks, normals, colours, texture coordinates and a label.
//
// The order of calls: setHint and prepareArrays; begin to restart; per
// primitive nextPrimitive; per vertex nextVertex, then vertex (where the
// command iterators advance to their next vertex) and, as the hint asks,
// normal, color and texCoord; labels through makeLabel.

#include "frame/iptr.h"
#include "frame/nax_object.h"

class INaxText;
class LumWString;
class NaxVector;
class VertexArrayImp;

// The bits of the hint word.
struct NaxNodeEnum {
    enum : int {
        Array = 0x1,  // the iterator delivers vertices from arrays
        Normals = 0x4,
        Colors = 0x8,
        // The three classes of primitive types (see primitiveHintBit).
        PrimitiveClass0 = 0x10,
        PrimitiveClass1 = 0x20,
        PrimitiveClass2 = 0x40,
        TexCoords = 0x80,
    };
};

// The hint bit of a primitive type: 0x10 for type 0; 0x20 for types 2, 3, 4
// and 8; 0x40 for types 5, 6 and 7; 0 for type 1 and any other type.
int primitiveHintBit(int primitiveType);

class INaxItr : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxItr";

    virtual int setHint(int hint) = 0;              // [0]
    virtual int hint() = 0;                         // [1]
    virtual void prepareArrays(int wanted) = 0;     // [2]
    virtual void begin(int first, int second) = 0;  // [3]
    virtual void reset(int arg) = 0;                // [4] restarts the iteration
    // [5] Moves to the next primitive and stores its type; false when there
    // is none.
    virtual bool nextPrimitive(int* primitiveType) = 0;
    virtual bool nextVertex(int* index, bool* flag) = 0;  // [6]
    // [7] Whether the current primitive has a current vertex (its index may
    // be stored).
    virtual bool hasVertex(int* index) = 0;
    virtual bool test8() = 0;                                                       // [8]
    virtual bool vertex(NaxVector* out) = 0;                                        // [9]
    virtual bool currentIndex(int* index) = 0;                                      // [10]
    virtual bool normal(NaxVector* out) = 0;                                        // [11]
    virtual bool texCoord(NaxVector* out) = 0;                                      // [12]
    virtual bool color(NaxVector* out) = 0;                                         // [13]
    virtual INaxText* makeLabel() = 0;                                              // [14]
    virtual bool name(LumWString& text, double& x, double& y, int& alignment) = 0;  // [15]
    virtual int value16() = 0;                                                      // [16]
    virtual int value17() = 0;                                                      // [17]
    virtual int value18() = 0;                                                      // [18]
    virtual bool test19(int arg) = 0;                                               // [19]
    virtual void makeVertexArray(IPtr<VertexArrayImp>& out) = 0;                    // [20]
    virtual void makeNormalArray(IPtr<VertexArrayImp>& out) = 0;                    // [21]
    virtual void makeColorArray(IPtr<VertexArrayImp>& out) = 0;                     // [22]
    virtual void makeTexCoordArray(IPtr<VertexArrayImp>& out) = 0;                  // [23]
    virtual void reserved24(int arg) = 0;                                           // [24]
    virtual bool setFlagA(bool value) = 0;                                          // [25]
    virtual bool flagA(int arg) = 0;                                                // [26]
    virtual bool setFlagB(bool) { return false; }                                   // [27]
    virtual bool flagB() { return false; }                                          // [28]
};
