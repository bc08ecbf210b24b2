#pragma once
// The example line scan (examples/make_line_scan writes it; the program's
// tests use it): a laser stripe sweeping a curved surface in two passes
// (the first across x, the second across y), each line with the scanner's
// viewing direction, range noise along it, ten spikes (points 5 cm nearer
// the scanner, in the middle of their line) and one line scanned twice
// (pass 1 repeats its line 51 as line 52). 60,300 points. The same on
// every run: one fixed seed and our own draws.

#include <cmath>
#include "examples/example_draws.h"
#include "host/io/scan_cloud.h"

namespace line_scan_example {

constexpr int kLines = 100;        // per pass, before the repeat
constexpr int kPoints = 300;       // per line
constexpr int kRepeated = 51;      // the line of pass 1 scanned twice
constexpr double kNoise = 0.0005;  // range noise (m, one sigma)
constexpr double kSpike = 0.05;    // how much nearer a spike is

// The surface: z over the square [0, 3] x [-1, 1].
inline double height(double x, double y) {
    return 0.15 * std::sin(2 * x) + 0.1 * y * y;
}

// Whether line k (from 0) of a pass holds a spike.
inline bool isSpikeLine(int scan, int k) {
    return scan == 1 ? k % 10 == 0 && k > 0 && k != kRepeated - 1 : k == 25 || k == 75;
}

struct LineScan {
    ScanCloud cloud;
    void addLine(int scan, int line, const double* view, bool spikeInside,
                 void (*position)(int i, int k, double* p), int k, Draws& draws) {
        const double length = std::sqrt(view[0] * view[0] + view[1] * view[1] + view[2] * view[2]);
        const double v[3] = {view[0] / length, view[1] / length, view[2] / length};
        for (int i = 0; i < kPoints; ++i) {
            double p[3];
            position(i, k, p);
            double offset = kNoise * draws.gaussian();
            if (spikeInside && i == kPoints / 2) offset -= kSpike;
            for (int c = 0; c < 3; ++c)
                cloud.positions.push_back(p[c] + offset * v[c]);
            cloud.scanLines.records.insert(
                cloud.scanLines.records.end(),
                {static_cast<std::uint16_t>(scan), static_cast<std::uint16_t>(line),
                 static_cast<std::uint16_t>(i + 1)});
        }
        ScanLineDirection d;
        d.scan = static_cast<std::uint16_t>(scan);
        d.line = static_cast<std::uint16_t>(line);
        for (int c = 0; c < 3; ++c)
            d.direction[c] = v[c];
        cloud.scanLines.directions.push_back(d);
    }
};

// Pass 1: line k at y = -1 + 0.02 k, points along x every centimetre.
inline void acrossX(int i, int k, double* p) {
    p[0] = 0.01 * i;
    p[1] = -1 + 0.02 * k;
    p[2] = height(p[0], p[1]);
}

// Pass 2: line k at x = 0.5 + 0.02 k, points along y.
inline void acrossY(int i, int k, double* p) {
    p[0] = 0.5 + 0.02 * k;
    p[1] = -1 + 2.0 * i / (kPoints - 1);
    p[2] = height(p[0], p[1]);
}

// The whole scan.
inline ScanCloud makeLineScan() {
    Draws draws(32);
    LineScan scan;
    int line = 0;
    for (int k = 0; k < kLines; ++k) {
        const double view[3] = {0.05 * std::sin(k / 10.0), 0.2, -1};
        scan.addLine(1, ++line, view, isSpikeLine(1, k), acrossX, k, draws);
        if (line == kRepeated) scan.addLine(1, ++line, view, false, acrossX, k, draws);
    }
    line = 0;
    for (int k = 0; k < kLines; ++k) {
        const double view[3] = {0.2, 0.05 * std::cos(k / 10.0), -1};
        scan.addLine(2, ++line, view, isSpikeLine(2, k), acrossY, k, draws);
    }
    return scan.cloud;
}

}  // namespace line_scan_example
