#pragma once
// Offers the stand-in host's point set and neighbourhood search: each of
// "IComplex0D", "IOctree", "IComplex0D_Locator", "IComplex0D_Locator::Nbhd",
// "INbhd" and "IDistTree" answers every look-up with a new object (count 0;
// the caller owns it). StandInHost's constructor calls this.

class StandInHook;

void addNeighbourhoodServices(StandInHook& host);
