#pragma once
// NaxItr: the base of the module's display iterators (INaxItr). Subclasses
// override reset, nextPrimitive, hasVertex and vertex and, when they
// deliver arrays (the Array hint), currentIndex and the four array makers.
//
// The element accessors (vertex, normal, texCoord, color) need the Array
// hint and their array: without them they report the assertion and answer
// false, leaving the output unchanged.

#include "data/display/inax_itr.h"
#include "data/display/vertex_array.h"

class NaxItr : public virtual INaxItr {
public:
    static constexpr const char kClassName[] = "NaxItr";

    // Hint 0, no arrays, flag A false, flag B true.
    NaxItr() = default;
    NaxItr(const NaxItr&) = delete;
    NaxItr& operator=(const NaxItr&) = delete;
    // Releases the arrays, texture coordinates first.
    ~NaxItr() override;

    // Answers "NaxItr", "INaxItr" and "INaxUnknown".
    bool queryInterface(const char* name, void* context, bool flag) override;
    static bool queryInterface(const char* name, void* context, NaxItr* self, bool flag);
    const char* className() const override { return kClassName; }

    int setHint(int hint) override { return hint_ = hint; }
    int hint() override { return hint_; }
    // With the Array hint: makes the vertex array, then the normal, colour
    // and texture-coordinate arrays whose bits both `wanted` and the hint
    // carry.
    void prepareArrays(int wanted) override;
    // Calls reset with the second argument.
    void begin(int first, int second) override;
    // Reports "0": every iterator overrides it.
    void reset(int arg) override;
    // Clears the flag, then answers hasVertex.
    bool nextVertex(int* index, bool* flag) override;
    bool test8() override { return false; }
    // Element currentIndex of the matching array into out.
    bool vertex(NaxVector* out) override;
    // False here: array iterators store the current element's index.
    bool currentIndex(int*) override { return false; }
    bool normal(NaxVector* out) override;
    bool texCoord(NaxVector* out) override;
    bool color(NaxVector* out) override;
    // A host text node showing name(): null without a node factory or when
    // the factory makes no text node. The node is free (count 0): the
    // caller adds the first reference.
    INaxText* makeLabel() override;
    // The shared empty text; false: no label.
    bool name(LumWString& text, double& x, double& y, int& alignment) override;
    int value16() override { return 0; }
    int value17() override { return 0; }
    int value18() override { return 0; }
    bool test19(int) override { return false; }
    // Report "0": an iterator that sets the Array hint makes its arrays.
    void makeVertexArray(IPtr<VertexArrayImp>& out) override;
    void makeNormalArray(IPtr<VertexArrayImp>& out) override;
    void makeColorArray(IPtr<VertexArrayImp>& out) override;
    void makeTexCoordArray(IPtr<VertexArrayImp>& out) override;
    void reserved24(int) override {}
    bool setFlagA(bool value) override { return flagA_ = value; }
    // False: the stored flag A is not consulted.
    bool flagA(int) override { return false; }
    bool setFlagB(bool value) override {
        flagB_ = value;
        return true;
    }
    bool flagB() override { return flagB_; }

    const IPtr<VertexArrayImp>& vertexArray() const { return vertex_; }
    const IPtr<VertexArrayImp>& normalArray() const { return normal_; }
    const IPtr<VertexArrayImp>& colorArray() const { return color_; }
    const IPtr<VertexArrayImp>& texCoordArray() const { return texCoord_; }

private:
    // The element at currentIndex of an array into out; the assertion
    // (expression, line) and false without the Array hint or the array.
    bool element(const IPtr<VertexArrayImp>& array, NaxVector* out, const char* expression,
                 int line);

    IPtr<VertexArrayImp> vertex_;
    IPtr<VertexArrayImp> normal_;
    IPtr<VertexArrayImp> color_;
    IPtr<VertexArrayImp> texCoord_;
    int hint_ = 0;
    bool flagA_ = false;
    bool flagB_ = true;
};
