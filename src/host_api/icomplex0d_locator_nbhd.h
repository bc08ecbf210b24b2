#pragma once
// IComplex0D_Locator::Nbhd: a radius neighbourhood over a locator's points: a
// point list (IPtList, whose header holds the neighbourhood rules) whose
// centring finds every searched point within the radius. Every look-up of
// "IComplex0D_Locator::Nbhd" gives a new one, which must not outlive its
// locator. Radii are model units.
//
// Operations in slot order, after the six of IPtList.

#include "host_api/icomplex0d_locator.h"
#include "host_api/ipt_list.h"

class IComplex0D_Locator::Nbhd : public virtual IPtList {
public:
    static constexpr const char kInterfaceName[] = "IComplex0D_Locator::Nbhd";

    // slot 6: Binds the neighbourhood to a configured locator of the host
    // with a radius; empties the list. False for a null locator or one of
    // another maker.
    virtual bool bind(IComplex0D_Locator* locator, double radius) = 0;
    // slot 7: The radius for the next centring.
    virtual void setRadius(double radius) = 0;
};
