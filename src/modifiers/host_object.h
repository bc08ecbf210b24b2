#pragma once
// Host objects made by interface name: newHostObject (frame/iptr.h).

#include "frame/iptr.h"
