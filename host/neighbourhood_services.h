#pragma once
// Offers the stand-in host's point set and neighbourhood search: each of
// "IComplex0D", "IOctree", "IComplex0D_Locator", "IComplex0D_Locator::Nbhd",
// "INbhd" and "IDistTree" answers every look-up with a new object (count 0;
// the caller owns it). The host's constructor calls this.

class StandInHost;

void addNeighbourhoodServices(StandInHost& host);
