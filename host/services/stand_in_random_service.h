#pragma once
// The stand-in host's random service: every look-up of "INaxRandom" answers
// a new generator (a LumRandom seeded 0, with count 0: the caller that keeps
// it adds the reference), which the caller seeds.

class INaxUnknown;

// A new generator; *iface receives its INaxRandom interface.
INaxUnknown* newStandInRandom(void** iface);
