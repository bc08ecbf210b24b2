#pragma once
// Whether the host's own long loops (the builds of the neighbourhood search)
// are to stop because the user interrupted the program. A program that ends
// at an interrupt, and so never uses what a stopped build leaves behind (an
// empty search), installs its interrupt test here; without one nothing
// stops them, so that a module run that checks for no cancel always has
// its whole search. The test may be asked from any thread.

void setUserStop(bool (*test)());
bool userStopRequested();
