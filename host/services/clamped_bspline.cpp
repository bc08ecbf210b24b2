/*
 * Evaluates B-spline basis functions with their derivatives and integrates them over [0, 1]. The
 * constructor fixes the knots; evaluate then finds the span of a parameter, builds the triangular
 * table there and derives the derivatives from it. The integrals go span by span, because the
 * functions are single polynomials only between neighbouring knots, and call evaluate at the
 * quadrature points of each span.
 */
#include "host/services/clamped_bspline.h"

#include <algorithm>
#include <cmath>

namespace {

// Gauss-Legendre nodes and weights on [-1, 1] for 1..5 points: n points
// integrate polynomials of degree 2 n - 1 exactly, enough for products of
// two functions of degree up to 4.
struct Rule {
    int n;
    double nodes[5];
    double weights[5];
};

// Entry i holds the rule of i + 1 points, so a degree used as index picks degree + 1 points.
const Rule kRules[] = {
    {1, {0.0}, {2.0}},
    {2, {-0.5773502691896257, 0.5773502691896257}, {1.0, 1.0}},
    {3,
     {-0.7745966692414834, 0.0, 0.7745966692414834},
     {0.5555555555555556, 0.8888888888888888, 0.5555555555555556}},
    {4,
     {-0.8611363115940526, -0.3399810435848563, 0.3399810435848563, 0.8611363115940526},
     {0.3478548451374538, 0.6521451548625461, 0.6521451548625461, 0.3478548451374538}},
    {5,
     {-0.9061798459386640, -0.5384693101056831, 0.0, 0.5384693101056831, 0.9061798459386640},
     {0.2369268850561891, 0.4786286704993665, 0.5688888888888889, 0.4786286704993665,
      0.2369268850561891}},
};

}  // namespace

// The count is raised to 2 before the degree is limited, so at least one span remains. Four
// functions of degree 2 give 2 spans and the knots 0 0 0 0.5 1 1 1.
ClampedBSpline::ClampedBSpline(int count, int degree)
    : count_(std::max(count, 2)), degree_(std::clamp(degree, 1, std::max(count, 2) - 1)) {
    const int spans = count_ - degree_;
    knots_.assign(static_cast<std::size_t>(count_ + degree_ + 1), 0.0);
    for (int k = 1; k < spans; ++k)
        knots_[static_cast<std::size_t>(degree_ + k)] = static_cast<double>(k) / spans;
    for (int k = count_; k <= count_ + degree_; ++k)
        knots_[static_cast<std::size_t>(k)] = 1.0;
}

int ClampedBSpline::spanOf(double t) const {
    const int spans = count_ - degree_;
    // Written as a negation so that NaN also ends in the first span.
    if (!(t > 0.0)) return degree_;
    if (t >= 1.0) return count_ - 1;
    // Interior knots are evenly spaced, so the span follows without a search: with degree 2 and 2
    // spans, t = 0.6 gives 2 + floor(1.2) = 3.
    int s = degree_ + static_cast<int>(std::floor(t * spans));
    s = std::clamp(s, degree_, count_ - 1);
    // Rounding of t * spans near a knot: step to the span that holds t.
    while (s > degree_ && t < knots_[static_cast<std::size_t>(s)])
        --s;
    while (s < count_ - 1 && t >= knots_[static_cast<std::size_t>(s + 1)])
        ++s;
    return s;
}

void ClampedBSpline::evaluate(double t, int derivatives, Values& out) const {
    const int p = degree_;
    // clamp would hand NaN through, so it is replaced by 0 first.
    const double x = std::isnan(t) ? 0.0 : std::clamp(t, 0.0, 1.0);
    const int s = spanOf(x);
    out.first = s - p;
    out.width = p + 1;
    // All three rows are zeroed, so derivatives not asked for, or of an order above the degree,
    // read as 0.
    out.table.assign(static_cast<std::size_t>(3 * (p + 1)), 0.0);
    const auto knot = [this](int i) { return knots_[static_cast<std::size_t>(i)]; };

    // The triangular table of the basis functions of degrees 0..p on the
    // span (ndu[j][r]: function r of degree j above the diagonal, knot
    // differences below it), as in de Boor's recurrence.
    std::vector<double> ndu(static_cast<std::size_t>((p + 1) * (p + 1)), 0.0);
    std::vector<double> left(static_cast<std::size_t>(p + 1)), right(left);
    const auto at = [&](int j, int r) -> double& {
        return ndu[static_cast<std::size_t>(j * (p + 1) + r)];
    };
    // Each pass raises the degree by one, and saved carries the share of one function over to the
    // next. For degree 1 on the knots 0 0 1 1, x = 0.25 gives left 0.25 and right 0.75, hence the
    // values 0.75 and 0.25.
    at(0, 0) = 1.0;
    for (int j = 1; j <= p; ++j) {
        left[static_cast<std::size_t>(j)] = x - knot(s + 1 - j);
        right[static_cast<std::size_t>(j)] = knot(s + j) - x;
        double saved = 0.0;
        for (int r = 0; r < j; ++r) {
            // This sum is knot(s + r + 1) - knot(s + r + 1 - j). It includes the non-empty span s,
            // so the division below never meets 0, even at the repeated end knots.
            at(j, r) =
                right[static_cast<std::size_t>(r + 1)] + left[static_cast<std::size_t>(j - r)];
            const double temp = at(r, j - 1) / at(j, r);
            at(r, j) = saved + right[static_cast<std::size_t>(r + 1)] * temp;
            saved = left[static_cast<std::size_t>(j - r)] * temp;
        }
        at(j, j) = saved;
    }
    for (int r = 0; r <= p; ++r)
        out.table[static_cast<std::size_t>(r)] = at(r, p);

    // Derivatives above the degree vanish, so they are not computed and their rows keep the zeros.
    const int n = std::min(derivatives, std::min(2, p));
    std::vector<double> a(static_cast<std::size_t>(2 * (p + 1)), 0.0);
    const auto row = [&](int which, int k) -> double& {
        return a[static_cast<std::size_t>(which * (p + 1) + k)];
    };
    // Each derivative is a combination of lower-degree functions. The two rows of a hold the
    // coefficients of the previous order (s1) and the current one (s2), and swap after each order.
    for (int r = 0; r <= p; ++r) {
        int s1 = 0;
        int s2 = 1;
        row(0, 0) = 1.0;
        for (int k = 1; k <= n; ++k) {
            double d = 0.0;
            const int rk = r - k;
            const int pk = p - k;
            if (r >= k) {
                row(s2, 0) = row(s1, 0) / at(pk + 1, rk);
                d = row(s2, 0) * at(rk, pk);
            }
            // These bounds, like the conditions around the loop, leave out lower-degree functions
            // that are zero on this span and would index outside the table.
            const int j1 = rk >= -1 ? 1 : -rk;
            const int j2 = r - 1 <= pk ? k - 1 : p - r;
            for (int j = j1; j <= j2; ++j) {
                row(s2, j) = (row(s1, j) - row(s1, j - 1)) / at(pk + 1, rk + j);
                d += row(s2, j) * at(rk + j, pk);
            }
            if (r <= pk) {
                row(s2, k) = -row(s1, k - 1) / at(pk + 1, r);
                d += row(s2, k) * at(r, pk);
            }
            out.table[static_cast<std::size_t>(k * (p + 1) + r)] = d;
            std::swap(s1, s2);
        }
    }
    // The loop above left out the degree factors: p for the first derivative and p (p - 1) for the
    // second, so 3 and 6 for degree 3.
    double factor = p;
    for (int k = 1; k <= n; ++k) {
        for (int r = 0; r <= p; ++r)
            out.table[static_cast<std::size_t>(k * (p + 1) + r)] *= factor;
        factor *= p - k;
    }
}

std::vector<std::vector<double>> ClampedBSpline::spanGram(int d) const {
    const int w = degree_ + 1;
    std::vector<std::vector<double>> out(static_cast<std::size_t>(spans()),
                                         std::vector<double>(static_cast<std::size_t>(w * w), 0.0));
    // Degrees above 4 stay at five points, where the products are no longer integrated exactly.
    const Rule& rule = kRules[std::min(degree_, 4)];  // degree_ + 1 points
    Values values;
    for (int s = degree_; s < count_; ++s) {
        const double a = knots_[static_cast<std::size_t>(s)];
        const double b = knots_[static_cast<std::size_t>(s + 1)];
        std::vector<double>& g = out[static_cast<std::size_t>(s - degree_)];
        const double half = 0.5 * (b - a);
        for (int q = 0; q < rule.n; ++q) {
            // Maps the node from [-1, 1] onto the span: on 0.5..1 half is 0.25 and node 0 falls on
            // 0.75. The points lie inside the span, so the functions evaluate returns are those of
            // this block.
            evaluate(a + half * (rule.nodes[q] + 1.0), d, values);
            const double weight = rule.weights[q] * half;
            for (int i = 0; i < w; ++i)
                for (int j = 0; j < w; ++j)
                    g[static_cast<std::size_t>(i * w + j)] +=
                        weight * values.value(d, i) * values.value(d, j);
        }
    }
    return out;
}

std::vector<double> ClampedBSpline::moments(int d, int power) const {
    std::vector<double> out(static_cast<std::size_t>(count_), 0.0);
    const Rule& rule = kRules[std::min(degree_, 4)];
    Values values;
    for (int s = degree_; s < count_; ++s) {
        const double a = knots_[static_cast<std::size_t>(s)];
        const double b = knots_[static_cast<std::size_t>(s + 1)];
        const double half = 0.5 * (b - a);
        for (int q = 0; q < rule.n; ++q) {
            const double t = a + half * (rule.nodes[q] + 1.0);
            evaluate(t, d, values);
            // pow gives 1 for power 0 even at t = 0.5, so the plain integral needs no special
            // case.
            const double weight = rule.weights[q] * half * std::pow(t - 0.5, power);
            for (int i = 0; i <= degree_; ++i)
                out[static_cast<std::size_t>(values.first + i)] += weight * values.value(d, i);
        }
    }
    return out;
}

std::vector<double> ClampedBSpline::gram(int d) const {
    std::vector<double> g(static_cast<std::size_t>(count_ * count_), 0.0);
    const int w = degree_ + 1;
    const std::vector<std::vector<double>> local = spanGram(d);
    // Blocks of neighbouring spans overlap, so entries are added, not assigned. Functions more
    // than degree_ apart share no span and their entries stay 0.
    for (int s = 0; s < spans(); ++s)
        for (int i = 0; i < w; ++i)
            for (int j = 0; j < w; ++j)
                g[static_cast<std::size_t>((s + i) * count_ + s + j)] +=
                    local[static_cast<std::size_t>(s)][static_cast<std::size_t>(i * w + j)];
    return g;
}
