#pragma once
// Uniform and Gaussian draws for the example generators, the same on every
// platform: std::mt19937 (whose integer output the C++ standard fixes) and
// our own conversions (Box-Muller for the Gaussian), never the library's
// distributions, whose output differs between implementations.

#include <cmath>
#include <cstdint>
#include <random>

class Draws {
public:
    explicit Draws(std::uint32_t seed) : engine_(seed) {}
    // In (0, 1): never 0, so that its logarithm is finite.
    double uniform() { return (static_cast<double>(engine_()) + 0.5) / 4294967296.0; }
    double gaussian() {
        if (haveSpare_) {
            haveSpare_ = false;
            return spare_;
        }
        const double radius = std::sqrt(-2.0 * std::log(uniform()));
        const double angle = 2.0 * 3.14159265358979323846 * uniform();
        spare_ = radius * std::sin(angle);
        haveSpare_ = true;
        return radius * std::cos(angle);
    }

private:
    std::mt19937 engine_;
    double spare_ = 0;
    bool haveSpare_ = false;
};
