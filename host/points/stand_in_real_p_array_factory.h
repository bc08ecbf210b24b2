#pragma once
// The stand-in host's point-array factory ("IRealPArrayFactory"): the array
// that reads the stream form starting with a given word. Current and older
// tags of the typed arrays give IntPArray, FloatPArray or DoublePArray; a
// vector-array header gives a NaxVectorArray; the code-form tag of the
// 32-bit normals a LumNormal4Array, the outer chunk header of the 16-bit
// normals a LumNormal2Array.
//
// addPointArrayServices offers it, together with the colour store (a new
// StandInPointExtraInfo for every look-up), on a stand-in host.

#include "host_api/ireal_p_array_factory.h"

class StandInHook;

class StandInRealPArrayFactory : public virtual IRealPArrayFactory {
public:
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInRealPArrayFactory"; }

    IRealPArray* arrayForWord(int word, int capacity) override;
    IRealPArray* create(int kind, int capacity) override;
};

// Offers "INaxPointExtraInfo" and "IRealPArrayFactory"; false when the host
// refused either.
bool addPointArrayServices(StandInHook& host);
