/*
 * Pairs a neighbourhood list with a fitter that reads it, once per worker, and gives back an empty
 * vector if either cannot be made.
 */
#include "modifiers/locator_searches.h"

#include "modifiers/host_object.h"

std::vector<LocatorSearch> makeLocatorSearches(IComplex0D_Locator* locator, double radius,
                                               int count) {
    // A negative count would wrap to a huge size_t.
    std::vector<LocatorSearch> searches(static_cast<size_t>(count > 0 ? count : 0));
    for (LocatorSearch& s : searches) {
        s.list = newHostObject<IComplex0D_Locator::Nbhd>();
        s.fitter = newHostObject<INbhd>();
        if (!s.list || !s.fitter) return {};
        s.list->bind(locator, radius);
        s.fitter->bind(s.list.get());
    }
    return searches;
}
