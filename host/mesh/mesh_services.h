#pragma once
// The stand-in host's mesh services, offered by name (a new object per
// look-up, count 0): "ITrist" (StandInTrist), "IComplex2D"
// (StandInComplex2D), "INaxMesh" (StandInMesh), "INaxMeshBuilder"
// (StandInMeshBuilder), "INaxMeshPtCover" (StandInMeshPtCover) and
// "IPointEnveler" (StandInPointEnveler).

class StandInHook;

// False when one of the names was offered already.
bool addMeshServices(StandInHook& host);
