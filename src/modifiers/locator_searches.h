#pragma once
// One radius neighbourhood over a locator with a fitter bound to it for
// each worker of a pool run: the host objects are made on the calling
// thread before the pool starts, each worker then uses only its own.

#include <vector>

#include "frame/iptr.h"
#include "host_api/icomplex0d_locator.h"
#include "host_api/icomplex0d_locator_nbhd.h"
#include "host_api/inbhd.h"

struct LocatorSearch {
    // The list first, so that the fitter bound to it goes before it.
    IPtr<IComplex0D_Locator::Nbhd> list;
    IPtr<INbhd> fitter;
};

// `count` searches over the locator at the radius (model units); empty
// when the host makes no neighbourhood or fitter.
std::vector<LocatorSearch> makeLocatorSearches(IComplex0D_Locator* locator, double radius,
                                               int count);
