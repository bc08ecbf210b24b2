#pragma once
// A stand-in point object on a square grid: side x side points of spacing h
// in the plane z, optionally moved along z by Gaussian noise of sigma (fixed
// seed), for the smoothing and distance tests.

#include "frame/iptr.h"
#include "host/points/stand_in_points.h"

IPtr<StandInPoints> gridPoints(int side, double h, double z, double sigma = 0.0, unsigned seed = 3);
