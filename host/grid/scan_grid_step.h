#pragma once
// The grid step of a scan's data, measured from its points: in each grid
// direction (from a point to the next column's, to the next row's) the
// median step between neighbouring valid points over a sample of them, as
// the scanner sees it: the angle between their rays from the centre for a
// scan seen from a centre (a scanner turns by a fixed angle from cell to
// cell, so the step is the same near and far), the distance between them
// for a scan along one direction. A sampling or a resampling at a step s
// makes it s times as wide; moving the scan and deleting points leave it.
// The scan object measures the data it is made with, and after a
// resampling tells by the ratio of the two how many of those grid steps one
// step of its grid spans (its processing record's step factor).

class StandInScan;

struct ScanGridStep {
    bool fromCentre = false;  // angles (seen from a centre) or distances
    double columns = 0.0;     // to the next column; 0 when no pair was found
    double rows = 0.0;        // to the next row; 0 when no pair was found
};

ScanGridStep measureGridStep(StandInScan& scan);

// How many steps of `full` one step of `now` spans: the mean of the ratios
// in the directions measured in both (the same kind of step); 0 when there
// is none.
double gridStepRatio(const ScanGridStep& full, const ScanGridStep& now);
