#include "runtime/lum_random.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "frame/query_context.h"
#include "geometry/nax_vector.h"
#include "runtime/iter_stack.h"

namespace {

constexpr double kInv2p30 = 1.0 / 1073741824.0;  // 2^-30

}  // namespace

LumRandom::LumRandom(int seed) {
    this->seed(seed);
}

bool LumRandom::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxRandom*>(this),
                              INaxRandom::kInterfaceName);
}

void LumRandom::seed(int seed) {
    std::fill(s_, s_ + kWords, 0u);
    s_[0] = static_cast<uint32_t>(seed) & kMask;
    s_[1] = 1;
    for (int i = 2; i < kWords; ++i)
        s_[i] = (s_[i - 1] + s_[i - 2]) & kMask;
    j_ = 0;
    k_ = kLag;
}

int LumRandom::next() {
    const uint32_t v = (s_[j_] + s_[k_]) & kMask;
    s_[j_] = v;
    if (++j_ == kWords) j_ = 0;
    if (++k_ == kWords) k_ = 0;
    return static_cast<int>(v);
}

double LumRandom::uniform(double x) {
    return next() * kInv2p30 * x;
}

double LumRandom::uniform(double lo, double hi) {
    return lo + uniform(hi - lo);
}

int64_t LumRandom::scaledDraw(int64_t n) {
    // |v n| < 2^62: exact in 64 bits; the division truncates toward zero.
    return int64_t(next()) * n / (int64_t(1) << 30);
}

int LumRandom::nextInt(int n) {
    return static_cast<int>(scaledDraw(n));
}

int LumRandom::nextInt(int lo, int hi) {
    // The span is formed in 64 bits so that the whole int range works.
    return static_cast<int>(lo + scaledDraw(int64_t(hi) - lo));
}

int* LumRandom::permutation(int n) {
    if (n <= 0) return new int[0];
    int* out = new int[static_cast<size_t>(n)];
    // A Fenwick tree over positions 1..size (a power of two at least n)
    // counting the values not yet drawn: value p - 1 sits at position p, and
    // the positions beyond n are empty from the start.
    int size = 1;
    while (size < n)
        size *= 2;
    int* tree = new int[static_cast<size_t>(size) + 1]();
    for (int p = 1; p <= size; ++p) {
        if (p <= n) tree[p] += 1;
        const int parent = p + (p & -p);
        if (parent <= size) tree[parent] += tree[p];
    }
    for (int m = n; m > 0; --m) {
        // The (i + 1)-th value still present: the smallest position whose
        // prefix count reaches i + 1, found by descending the tree. The
        // steps are written without branches: their direction is random.
        int rank = nextInt(m) + 1;
        int position = 0;
        for (int step = size / 2; step > 0; step /= 2) {
            const int probe = position + step;
            const int count = tree[probe];
            const bool right = count < rank;
            position = right ? probe : position;
            rank -= right ? count : 0;
        }
        ++position;
        out[m - 1] = position - 1;
        for (int p = position; p <= size; p += p & -p)
            --tree[p];
    }
    delete[] tree;
    return out;
}

double LumRandom::gaussian(double sigma, double mean) {
    double u, r;
    do {
        u = uniform(-1.0, 1.0);
        const double w = uniform(-1.0, 1.0);
        r = w * w + u * u;
    } while (!(r > 0.0 && r < 1.0));
    return mean + sigma * u * std::sqrt(-2.0 * std::log(r) / r);
}

void LumRandom::spherePoints(int n, IterStack<NaxVector>& out) {
    out.clear();
    for (int i = 0; i < n; ++i) {
        const double x = uniform(-1.0, 1.0);
        const double y = uniform(-1.0, 1.0);
        const double z = uniform(-1.0, 1.0);
        out.push(NaxVector(x, y, z).normalized());
    }
    // The side of an equilateral triangle when 2n - 4 of them cover the sphere.
    const double spacing =
        n <= 3 ? 2.0
               : std::sqrt((2.0 / std::sqrt(0.75)) * 4.0 * std::numbers::pi / (2.0 * n - 4.0));
    for (int pass = 0; pass < 50; ++pass) {
        for (int i = 1; i <= n; ++i) {
            const NaxVector pi = out[i];
            NaxVector force;
            for (int j = 1; j <= n; ++j) {
                if (j == i) continue;
                const NaxVector d = pi - out[j];
                const double t = d.length() / spacing;
                const double w = t == 0.0 ? 0.0 : std::min(1.0 / (t * t), 10.0);
                force += d * w;
            }
            out[i] = (pi + force).normalized();
        }
    }
}
