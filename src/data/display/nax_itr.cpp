/*
 * Supplies the shared part of the drawing iterators: array-backed vertex data and label creation.
 * prepareArrays has the virtual make functions fill the arrays the hint allows, and vertex,
 * normal, color and texCoord then read them through element at the index currentIndex reports. The
 * base versions of reset and the make functions only assert, so a derived iterator must override
 * those it relies on.
 */
#include "data/display/nax_itr.h"

#include "frame/host_hook.h"
#include "frame/lum_wstring.h"
#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "host_api/inax_node_factory.h"
#include "host_api/inax_text.h"

int primitiveHintBit(int primitiveType) {
    switch (primitiveType) {
        case 0:
            return NaxNodeEnum::PrimitiveClass0;
        case 2:
        case 3:
        case 4:
        case 8:
            return NaxNodeEnum::PrimitiveClass1;
        case 5:
        case 6:
        case 7:
            return NaxNodeEnum::PrimitiveClass2;
        default:
            return 0;
    }
}

NaxItr::~NaxItr() {
    texCoord_.release();
    color_.release();
    normal_.release();
    vertex_.release();
}

bool NaxItr::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxItr*>(this), INaxItr::kInterfaceName);
}

bool NaxItr::queryInterface(const char* name, void* context, NaxItr* self, bool) {
    return queryBase(name, context, [&] {
        queryInterfaceClass(name, context, self, kClassName) ||
            matchInterfaceName(name, context, static_cast<INaxItr*>(self), INaxItr::kInterfaceName);
    });
}

void NaxItr::prepareArrays(int wanted) {
    if (!(hint_ & NaxNodeEnum::Array)) return;
    makeVertexArray(vertex_);
    // Optional arrays need both the caller's request and the hint. With hint 0x0D and wanted 0x84
    // the common bits are 0x04, so normals alone are made; vertices are made whatever wanted says.
    const int both = wanted & hint_;
    if (both & NaxNodeEnum::Normals) makeNormalArray(normal_);
    if (both & NaxNodeEnum::Colors) makeColorArray(color_);
    if (both & NaxNodeEnum::TexCoords) makeTexCoordArray(texCoord_);
}

void NaxItr::begin(int, int second) {
    // The first argument is dropped, so a derived class that overrides reset gets a working begin
    // too.
    reset(second);
}

void NaxItr::reset(int) {
    naxAssert("0", "naxitr", 37);
}

bool NaxItr::nextVertex(int* index, bool* flag) {
    if (flag) *flag = false;
    // Nothing advances here: this reports the current vertex, so an iterator must move on
    // elsewhere, such as in its vertex override.
    return hasVertex(index);
}

bool NaxItr::element(const IPtr<VertexArrayImp>& array, NaxVector* out, const char* expression,
                     int line) {
    if (!(hint_ & NaxNodeEnum::Array) || !array) {
        naxAssert(expression, "naxitr", line);
        return false;
    }
    int i = 0;
    // Without a current index the call fails quietly and out keeps its old value, unlike the
    // missing array above, which asserts.
    if (!currentIndex(&i)) return false;
    double p[3] = {0, 0, 0};
    array->getDoubles(i, p);
    if (out) out->set(p[0], p[1], p[2]);
    return true;
}

bool NaxItr::vertex(NaxVector* out) {
    return element(vertex_, out, "(hint_ & NaxNodeEnum::Array) && !vertex_.isEmpty()", 161);
}

bool NaxItr::normal(NaxVector* out) {
    return element(normal_, out, "(hint_ & NaxNodeEnum::Array) && !normal_.isEmpty()", 173);
}

bool NaxItr::color(NaxVector* out) {
    return element(color_, out, "(hint_ & NaxNodeEnum::Array) && !color_.isEmpty()", 185);
}

bool NaxItr::texCoord(NaxVector* out) {
    return element(texCoord_, out, "(hint_ & NaxNodeEnum::Array) && !texCoord_.isEmpty()", 197);
}

INaxText* NaxItr::makeLabel() {
    LumWString text;
    double x = 0;
    double y = 0;
    int alignment = 0;
    // The result is ignored: when name returns false, as the base version does, a label with empty
    // text and zero offsets is still made.
    name(text, x, y, alignment);
    SPtr<INaxNodeFactory> factory;
    if (!factory) return nullptr;
    INaxUnknown* node = factory->create(LumCString::borrowed(INaxText::kInterfaceName), nullptr,
                                        LumCString::borrowed("node"));
    if (!node) return nullptr;
    // The factory returns a general node, so it must be asked for the text interface before it can
    // be used as a label.
    INaxText* label = QueryCast<INaxText>(node).get();
    if (!label) {
        IPtr<INaxUnknown> discard(node);  // not a text node: freed here
        return nullptr;
    }
    label->set(text, *NaxVector::zero(), 0, x, y, 0.0, alignment);
    return label;
}

bool NaxItr::name(LumWString& text, double&, double&, int&) {
    // x, y and alignment are left alone, so callers must initialise them, as makeLabel does.
    text = LumWString::empty();
    return false;
}

void NaxItr::makeVertexArray(IPtr<VertexArrayImp>&) {
    // Reached when the hint has the Array bit but the iterator does not override this; the array
    // stays as it was.
    naxAssert("0", "naxitr", 209);
}

void NaxItr::makeNormalArray(IPtr<VertexArrayImp>&) {
    naxAssert("0", "naxitr", 215);
}

void NaxItr::makeColorArray(IPtr<VertexArrayImp>&) {
    naxAssert("0", "naxitr", 221);
}

void NaxItr::makeTexCoordArray(IPtr<VertexArrayImp>&) {
    naxAssert("0", "naxitr", 227);
}
