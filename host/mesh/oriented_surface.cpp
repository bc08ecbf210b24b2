#include "host/mesh/oriented_surface.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numeric>
#include <unordered_map>

#include "data/points/local_origin.h"
#include "geometry/nax_vector.h"
#include "host/search/point_index.h"
#include "host/search/spacing_estimate.h"
#include "runtime/thread_shares.h"

namespace {

constexpr int kNearest = 16;
constexpr int kBlock = 4096;
constexpr double kCos30 = 0.8660254037844386;
// The connectivity is found on positions moved by up to this share of the
// spacing (a fixed amount per point), so that points on a regular grid,
// whose Delaunay triangulation is ambiguous, are split the same way by
// every point that sees them.
constexpr double kJitter = 0.05;

struct Triple {
    std::int32_t v[3];
    bool operator<(const Triple& o) const {
        if (v[0] != o.v[0]) return v[0] < o.v[0];
        if (v[1] != o.v[1]) return v[1] < o.v[1];
        return v[2] < o.v[2];
    }
    bool operator==(const Triple& o) const {
        return v[0] == o.v[0] && v[1] == o.v[1] && v[2] == o.v[2];
    }
};

Triple sortedTriple(int a, int b, int c) {
    if (a > b) std::swap(a, b);
    if (b > c) std::swap(b, c);
    if (a > b) std::swap(a, b);
    return {{a, b, c}};
}

std::uint64_t mix(std::uint64_t x) {
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

double unitDraw(std::uint64_t& state) {
    state = mix(state);
    return static_cast<double>(state >> 11) * (2.0 / 9007199254740992.0) - 1.0;
}

void cross(const double* a, const double* b, double* out) {
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

double dot(const double* a, const double* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The local origin (data/points/local_origin.h) of the box of points
// order[0..n) (0-based numbers into xyz, three doubles each), or of points
// 0..n - 1 without an order.
NaxVector boxOrigin(const double* xyz, std::size_t n, const std::int32_t* order) {
    double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL};
    double high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
    for (std::size_t r = 0; r < n; ++r) {
        const double* q = &xyz[3 * (order ? static_cast<std::size_t>(order[r]) : r)];
        for (int k = 0; k < 3; ++k) {
            low[k] = std::fmin(low[k], q[k]);
            high[k] = std::fmax(high[k], q[k]);
        }
    }
    return localOriginOfBox(low, high);
}

// The points that take part: finite positions with a usable normal.
struct Points {
    std::vector<double> xyz;      // as given
    std::vector<double> normals;  // unit
    std::vector<std::int32_t> source;
    int size() const { return static_cast<int>(source.size()); }
};

Points usablePoints(const std::vector<double>& xyz, const std::vector<double>& normals) {
    Points p;
    const std::size_t n = std::min(xyz.size(), normals.size()) / 3;
    for (std::size_t i = 0; i < n; ++i) {
        const double* q = &xyz[3 * i];
        const double* m = &normals[3 * i];
        if (!std::isfinite(q[0]) || !std::isfinite(q[1]) || !std::isfinite(q[2])) continue;
        const double length = std::sqrt(dot(m, m));
        if (!std::isfinite(length) || length < 1e-12) continue;
        p.xyz.insert(p.xyz.end(), q, q + 3);
        for (int k = 0; k < 3; ++k)
            p.normals.push_back(m[k] / length);
        p.source.push_back(static_cast<std::int32_t>(i));
    }
    return p;
}

// One point's Voronoi cell in its tangent plane, clipped half-plane by
// half-plane. Edge k runs from corner k to corner k + 1; its tag is the
// neighbour whose bisector it lies on (-1: the bounding square).
class Cell {
public:
    void reset(double half) {
        x_ = {-half, half, half, -half};
        y_ = {-half, -half, half, half};
        tag_ = {-1, -1, -1, -1};
    }
    void clip(double a, double b, int id) {
        const double c = 0.5 * (a * a + b * b);
        const std::size_t m = x_.size();
        bool cuts = false;
        for (std::size_t k = 0; k < m && !cuts; ++k)
            cuts = x_[k] * a + y_[k] * b - c > 0.0;
        if (!cuts) return;
        nx_.clear();
        ny_.clear();
        ntag_.clear();
        for (std::size_t k = 0; k < m; ++k) {
            const std::size_t k1 = k + 1 == m ? 0 : k + 1;
            const double dc = x_[k] * a + y_[k] * b - c;
            const double dn = x_[k1] * a + y_[k1] * b - c;
            if (dc <= 0.0) push(x_[k], y_[k], tag_[k]);
            if ((dc <= 0.0) != (dn <= 0.0)) {
                const double t = dc / (dc - dn);
                push(x_[k] + t * (x_[k1] - x_[k]), y_[k] + t * (y_[k1] - y_[k]),
                     dc <= 0.0 ? id : tag_[k]);
            }
        }
        x_.swap(nx_);
        y_.swap(ny_);
        tag_.swap(ntag_);
    }
    std::size_t size() const { return x_.size(); }
    double radius2(std::size_t k) const { return x_[k] * x_[k] + y_[k] * y_[k]; }
    int tag(std::size_t k) const { return tag_[k]; }
    double largestRadius2() const {
        double r = 0.0;
        for (std::size_t k = 0; k < x_.size(); ++k)
            r = std::max(r, radius2(k));
        return r;
    }

private:
    void push(double x, double y, int tag) {
        nx_.push_back(x);
        ny_.push_back(y);
        ntag_.push_back(tag);
    }
    std::vector<double> x_, y_, nx_, ny_;
    std::vector<int> tag_, ntag_;
};

struct Worker {
    NeighbourList list;
    Cell cell;
    std::vector<Triple> found;
};

// The candidate triangles around point `id` (1-based in the index).
void trianglesAround(int id, const Points& points, const double* shifted, const PointIndex& index,
                     double ball, Worker& w) {
    const double* p = &shifted[3 * static_cast<std::size_t>(id - 1)];
    const double* n = &points.normals[3 * static_cast<std::size_t>(id - 1)];
    double u[3];
    const double helper[3] = {std::fabs(n[0]) < 0.6 ? 1.0 : 0.0, std::fabs(n[0]) < 0.6 ? 0.0 : 1.0,
                              0.0};
    cross(n, helper, u);
    const double ul = std::sqrt(dot(u, u));
    for (double& c : u)
        c /= ul;
    double v[3];
    cross(n, u, v);

    const double limit2 = ball * ball;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 0)
            index.findNearest(id, kNearest, w.list);
        else
            index.findWithin(id, 2.0 * ball / kCos30, w.list, false);
        w.cell.reset(4.0 * ball);
        for (int e = 1; e < w.list.size(); ++e) {
            const int j = w.list[e].id;
            const double* q = &shifted[3 * static_cast<std::size_t>(j - 1)];
            const double* m = &points.normals[3 * static_cast<std::size_t>(j - 1)];
            if (dot(m, n) <= 0.0) continue;
            const double d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]};
            const double h = dot(d, n), a = dot(d, u), b = dot(d, v);
            const double planar = a * a + b * b;
            if (3.0 * h * h > planar || planar <= 0.0) continue;
            w.cell.clip(a, b, j);
        }
        if (attempt == 1) break;
        // Exact when no point left out could cut the part of the cell
        // within the ball: one left out lies at least as far as the last
        // one found, and at least cos 30 degrees of that in the plane.
        if (w.list.size() < kNearest) break;
        const double reach = 2.0 * std::sqrt(std::min(w.cell.largestRadius2(), limit2));
        const double last = std::sqrt(w.list[w.list.size() - 1].squaredDistance);
        if (last * kCos30 >= reach) break;
    }
    const std::size_t m = w.cell.size();
    for (std::size_t k = 0; k < m; ++k) {
        const std::size_t k1 = k + 1 == m ? 0 : k + 1;
        const int a = w.cell.tag(k), b = w.cell.tag(k1);
        if (a < 0 || b < 0 || a == b) continue;
        if (w.cell.radius2(k1) > limit2) continue;
        w.found.push_back(sortedTriple(id, a, b));
    }
}

// The candidates of every point, sorted; empty when stopped.
std::vector<Triple> candidates(const Points& points, const double* shifted, const PointIndex& index,
                               double ball, const OrientedSurfaceOptions& options, bool& stopped) {
    const int n = points.size();
    const int blocks = (n + kBlock - 1) / kBlock;
    const int threads = std::max(1, std::min(options.threads, blocks));
    std::vector<Worker> workers(static_cast<std::size_t>(threads));
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    auto work = [&](int t) {
        Worker& w = workers[static_cast<std::size_t>(t)];
        for (int block = next++; block < blocks && !stop; block = next++) {
            const int last = std::min(n, (block + 1) * kBlock);
            for (int id = block * kBlock + 1; id <= last; ++id)
                trianglesAround(id, points, shifted, index, ball, w);
            if (t == 0 && options.progress &&
                !options.progress(0.8 * std::min(1.0, static_cast<double>(next) / blocks)))
                stop = true;
        }
        std::sort(w.found.begin(), w.found.end());
    };
    // Blocks go to whichever share asks next, so a share whose thread could
    // not start (run on this thread after the others) changes no result.
    runThreadShares(threads, work);
    stopped = stop;
    std::vector<Triple> all;
    if (stopped) return all;
    for (Worker& w : workers) {
        const std::size_t middle = all.size();
        all.insert(all.end(), w.found.begin(), w.found.end());
        std::inplace_merge(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(middle),
                           all.end());
        std::vector<Triple>().swap(w.found);
    }
    return all;
}

struct Edge {
    std::int32_t a, b, face;
    bool operator<(const Edge& o) const {
        if (a != o.a) return a < o.a;
        if (b != o.b) return b < o.b;
        return face < o.face;
    }
};

std::vector<Edge> edgesOf(const std::vector<Triple>& faces, const std::vector<char>& live) {
    std::vector<Edge> edges;
    edges.reserve(faces.size() * 3);
    for (std::size_t f = 0; f < faces.size(); ++f) {
        if (!live[f]) continue;
        const auto* v = faces[f].v;
        const auto face = static_cast<std::int32_t>(f);
        for (int k = 0; k < 3; ++k) {
            const std::int32_t a = v[k], b = v[(k + 1) % 3];
            edges.push_back({std::min(a, b), std::max(a, b), face});
        }
    }
    std::sort(edges.begin(), edges.end());
    return edges;
}

// Whether the edge's face runs it from a to b (else from b to a).
bool runsForward(const std::vector<Triple>& faces, const Edge& e) {
    const Triple& t = faces[static_cast<std::size_t>(e.face)];
    for (int k = 0; k < 3; ++k)
        if (t.v[k] == e.a && t.v[(k + 1) % 3] == e.b) return true;
    return false;
}

int findRoot(std::vector<std::int32_t>& parent, int x) {
    while (parent[static_cast<std::size_t>(x)] != x) {
        parent[static_cast<std::size_t>(x)] =
            parent[static_cast<std::size_t>(parent[static_cast<std::size_t>(x)])];
        x = parent[static_cast<std::size_t>(x)];
    }
    return x;
}

// The faces kept (each once) with the number of corners that found them;
// an edge joins at most two.
void keepAgreed(const std::vector<Triple>& all, std::vector<Triple>& faces, std::vector<int>& votes,
                std::vector<Triple>& singles) {
    for (std::size_t i = 0; i < all.size();) {
        std::size_t j = i + 1;
        while (j < all.size() && all[j] == all[i])
            ++j;
        if (j - i >= 2) {
            faces.push_back(all[i]);
            votes.push_back(static_cast<int>(j - i));
        } else {
            singles.push_back(all[i]);
        }
        i = j;
    }
}

// The corners of a face turned so that its normal agrees with the sum of
// its corners' normals.
Triple turned(const Triple& t, const double* xyz, const double* normals) {
    Triple c = t;
    const double* a = &xyz[3 * static_cast<std::size_t>(c.v[0] - 1)];
    const double* b = &xyz[3 * static_cast<std::size_t>(c.v[1] - 1)];
    const double* d = &xyz[3 * static_cast<std::size_t>(c.v[2] - 1)];
    const double e1[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const double e2[3] = {d[0] - a[0], d[1] - a[1], d[2] - a[2]};
    double facing[3];
    cross(e1, e2, facing);
    double sum[3] = {0, 0, 0};
    for (std::int32_t corner : c.v)
        for (int k = 0; k < 3; ++k)
            sum[k] +=
                normals[3 * static_cast<std::size_t>(corner - 1) + static_cast<std::size_t>(k)];
    if (dot(facing, sum) < 0.0) std::swap(c.v[1], c.v[2]);
    return c;
}

std::uint64_t edgeKey(std::int32_t a, std::int32_t b) {
    if (a > b) std::swap(a, b);
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) |
           static_cast<std::uint32_t>(b);
}

// Closes small holes: a triangle that only one of its corners found is
// added where two of its edges lie on the border, running against the
// faces there (so it neither folds over them nor turns the other way), and
// its third edge is free or on the border as well. The faces are turned
// (see turned).
void closeSmallHoles(std::vector<Triple>& faces, std::vector<int>& votes, std::vector<char>& live,
                     const std::vector<Triple>& singles, const double* xyz, const double* normals) {
    // Edges joining two faces, sorted; the border edges with the direction
    // of their face along them (+1 smaller to larger corner, -1 back), and
    // 2 for an edge the holes' faces closed.
    std::vector<Edge> joined;
    std::unordered_map<std::uint64_t, int> border;
    {
        const std::vector<Edge> all = edgesOf(faces, live);
        for (std::size_t i = 0; i < all.size();) {
            std::size_t j = i + 1;
            while (j < all.size() && all[j].a == all[i].a && all[j].b == all[i].b)
                ++j;
            if (j - i >= 2) {
                joined.push_back(all[i]);
            } else {
                border.emplace(edgeKey(all[i].a, all[i].b), runsForward(faces, all[i]) ? 1 : -1);
            }
            i = j;
        }
    }
    const auto isJoined = [&joined](std::int32_t a, std::int32_t b) {
        const Edge key{std::min(a, b), std::max(a, b), -1};
        const auto at = std::lower_bound(joined.begin(), joined.end(), key);
        return at != joined.end() && at->a == key.a && at->b == key.b;
    };
    for (int round = 0; round < 2; ++round) {
        for (const Triple& single : singles) {
            int near = 0;
            for (int k = 0; k < 3; ++k)
                near += border.count(edgeKey(single.v[k], single.v[(k + 1) % 3])) != 0;
            if (near < 2) continue;
            const Triple t = turned(single, xyz, normals);
            int onBorder = 0;
            bool fits = true;
            for (int k = 0; k < 3 && fits; ++k) {
                const std::int32_t a = t.v[k], b = t.v[(k + 1) % 3];
                const auto at = border.find(edgeKey(a, b));
                if (at == border.end()) {
                    fits = !isJoined(a, b);
                    continue;
                }
                if (at->second == 2 || at->second == (a < b ? 1 : -1))
                    fits = false;
                else
                    ++onBorder;
            }
            if (!fits || onBorder < 2) continue;
            for (int k = 0; k < 3; ++k) {
                const std::int32_t a = t.v[k], b = t.v[(k + 1) % 3];
                auto [at, added] = border.emplace(edgeKey(a, b), a < b ? 1 : -1);
                if (!added) at->second = 2;
            }
            faces.push_back(t);
            votes.push_back(1);
            live.push_back(1);
        }
    }
}

// Where kept triangles share an edge, at most one of them runs it each
// way (they are turned already): of those running it the same way, which
// would fold over one another, the one found by more corners stays (then
// the first in corner order). So every edge joins at most two triangles,
// run once in each direction.
void dropFoldsAndOverfullEdges(const std::vector<Triple>& faces, const std::vector<int>& votes,
                               std::vector<char>& live) {
    const std::vector<Edge> edges = edgesOf(faces, live);
    for (std::size_t i = 0; i < edges.size();) {
        std::size_t j = i + 1;
        while (j < edges.size() && edges[j].a == edges[i].a && edges[j].b == edges[i].b)
            ++j;
        if (j - i >= 2) {
            // The best face each way among those still kept.
            std::int32_t best[2] = {-1, -1};
            for (std::size_t k = i; k < j; ++k) {
                const std::int32_t f = edges[k].face;
                if (!live[static_cast<std::size_t>(f)]) continue;
                std::int32_t& b = best[runsForward(faces, edges[k]) ? 0 : 1];
                if (b < 0 ||
                    votes[static_cast<std::size_t>(f)] > votes[static_cast<std::size_t>(b)])
                    b = f;
            }
            for (std::size_t k = i; k < j; ++k) {
                const std::int32_t f = edges[k].face;
                if (f != best[0] && f != best[1]) live[static_cast<std::size_t>(f)] = 0;
            }
        }
        i = j;
    }
}

void dropSmallPieces(const std::vector<Triple>& faces, std::vector<char>& live) {
    const std::vector<Edge> edges = edgesOf(faces, live);
    std::vector<std::int32_t> parent(faces.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (std::size_t i = 0; i + 1 < edges.size(); ++i) {
        if (edges[i].a != edges[i + 1].a || edges[i].b != edges[i + 1].b) continue;
        const int x = findRoot(parent, edges[i].face), y = findRoot(parent, edges[i + 1].face);
        if (x != y) parent[static_cast<std::size_t>(std::max(x, y))] = std::min(x, y);
    }
    std::vector<std::int64_t> size(faces.size(), 0);
    std::int64_t total = 0;
    for (std::size_t f = 0; f < faces.size(); ++f)
        if (live[f]) {
            ++size[static_cast<std::size_t>(findRoot(parent, static_cast<int>(f)))];
            ++total;
        }
    const double least = OrientedSurfaceOptions::kSmallPiece * static_cast<double>(total);
    for (std::size_t f = 0; f < faces.size(); ++f)
        if (live[f] &&
            static_cast<double>(
                size[static_cast<std::size_t>(findRoot(parent, static_cast<int>(f)))]) < least)
            live[f] = 0;
}

// One surface over all of `points`; `stopped` when a report said stop.
OrientedSurface surfaceOver(const Points& points, double spacing,
                            const OrientedSurfaceOptions& options) {
    OrientedSurface out;
    out.spacing = spacing;
    const int n = points.size();
    if (n < 3 || !(spacing > 0.0)) return out;
    // The jittered copy is relative to the points' local origin: jitter
    // added to a position far from zero would be rounded to its coarse
    // step there.
    const NaxVector origin = boxOrigin(points.xyz.data(), n, nullptr);
    std::vector<double> shifted = points.xyz;
    for (int i = 0; i < n; ++i) {
        std::uint64_t state =
            static_cast<std::uint64_t>(points.source[static_cast<std::size_t>(i)]);
        for (int k = 0; k < 3; ++k) {
            double& v = shifted[3 * static_cast<std::size_t>(i) + static_cast<std::size_t>(k)];
            v = (v - origin[k]) + kJitter * spacing * unitDraw(state);
        }
    }
    PointIndex index;
    index.build(shifted.data(), n);
    bool stopped = false;
    std::vector<Triple> all =
        candidates(points, shifted.data(), index, OrientedSurfaceOptions::kBallFactor * spacing,
                   options, stopped);
    std::vector<double>().swap(shifted);
    if (stopped) {
        out.stopped = true;
        return out;
    }
    std::vector<Triple> faces, singles;
    std::vector<int> votes;
    keepAgreed(all, faces, votes, singles);
    std::vector<Triple>().swap(all);
    std::vector<char> live(faces.size(), 1);
    for (Triple& face : faces)
        face = turned(face, points.xyz.data(), points.normals.data());
    dropFoldsAndOverfullEdges(faces, votes, live);
    closeSmallHoles(faces, votes, live, singles, points.xyz.data(), points.normals.data());
    if (options.dropSmallPieces) dropSmallPieces(faces, live);

    // Vertices: the points the faces use, in input order.
    std::vector<std::int32_t> vertexOf(static_cast<std::size_t>(n) + 1, -1);
    for (std::size_t f = 0; f < faces.size(); ++f)
        if (live[f])
            for (std::int32_t id : faces[f].v)
                vertexOf[static_cast<std::size_t>(id)] = 0;
    std::int32_t count = 0;
    for (int id = 1; id <= n; ++id) {
        if (vertexOf[static_cast<std::size_t>(id)] < 0) continue;
        vertexOf[static_cast<std::size_t>(id)] = count++;
        const std::size_t at = 3 * static_cast<std::size_t>(id - 1);
        out.mesh.positions.insert(out.mesh.positions.end(), &points.xyz[at], &points.xyz[at] + 3);
        out.mesh.normals.insert(out.mesh.normals.end(), &points.normals[at],
                                &points.normals[at] + 3);
        out.pointOf.push_back(points.source[static_cast<std::size_t>(id - 1)]);
    }
    for (std::size_t f = 0; f < faces.size(); ++f) {
        if (!live[f]) continue;
        for (std::int32_t id : faces[f].v)
            out.mesh.faces.push_back(vertexOf[static_cast<std::size_t>(id)]);
    }
    return out;
}

// The points thinned on a grid of that cell size: the first point of each
// cell, in input order.
Points thinned(const Points& points, double cell) {
    std::vector<std::int32_t> all(static_cast<std::size_t>(points.size()));
    std::iota(all.begin(), all.end(), 0);
    std::vector<std::int32_t> kept = firstInEachCell(points.xyz.data(), all, cell);
    std::sort(kept.begin(), kept.end());
    Points out;
    for (std::int32_t i : kept) {
        const std::size_t at = 3 * static_cast<std::size_t>(i);
        out.xyz.insert(out.xyz.end(), &points.xyz[at], &points.xyz[at] + 3);
        out.normals.insert(out.normals.end(), &points.normals[at], &points.normals[at] + 3);
        out.source.push_back(points.source[static_cast<std::size_t>(i)]);
    }
    return out;
}

double measuredSpacing(const Points& points, int threads) {
    const SpacingEstimate::Result estimate = SpacingEstimate::run(
        points.size(), nullptr,
        [&points](int first, int count, double* xyz) {
            std::memcpy(xyz, &points.xyz[3 * static_cast<std::size_t>(first - 1)],
                        sizeof(double) * 3 * static_cast<std::size_t>(count));
        },
        nullptr, threads);
    return estimate.mean;
}

}  // namespace

OrientedSurface triangulateOrientedPoints(const std::vector<double>& xyz,
                                          const std::vector<double>& normals,
                                          const OrientedSurfaceOptions& options) {
    const Points points = usablePoints(xyz, normals);
    double spacing =
        options.spacing > 0.0 ? options.spacing : measuredSpacing(points, options.threads);
    OrientedSurface surface = surfaceOver(points, spacing, options);
    if (surface.stopped || options.maxTriangles <= 0) return surface;
    double cell = spacing;
    for (int round = 0; round < 40; ++round) {
        const auto faces = static_cast<std::int64_t>(surface.mesh.faceCount());
        if (faces <= options.maxTriangles) return surface;
        cell *= std::max(
            1.1, std::sqrt(static_cast<double>(faces) / static_cast<double>(options.maxTriangles)));
        const Points fewer = thinned(points, cell);
        surface = surfaceOver(fewer, measuredSpacing(fewer, options.threads), options);
        if (surface.stopped) return surface;
    }
    return OrientedSurface{};
}

std::vector<std::int32_t> firstInEachCell(const double* xyz, const std::vector<std::int32_t>& order,
                                          double cell) {
    struct Key {
        std::int64_t x, y, z;
        std::int32_t rank;
        bool operator<(const Key& o) const {
            if (x != o.x) return x < o.x;
            if (y != o.y) return y < o.y;
            if (z != o.z) return z < o.z;
            return rank < o.rank;
        }
        bool sameCell(const Key& o) const { return x == o.x && y == o.y && z == o.z; }
    };
    // The cells are counted from a whole number of cells at the points'
    // local origin, so that a cell is found far from zero to the precision
    // it has near zero (there the count starts at zero).
    const NaxVector origin = boxOrigin(xyz, order.size(), order.data());
    double base[3];
    std::int64_t first[3];
    for (int k = 0; k < 3; ++k) {
        const double whole = std::round(origin[k] / cell);
        first[k] = static_cast<std::int64_t>(whole);
        base[k] = whole * cell;
    }
    std::vector<Key> keys(order.size());
    for (std::size_t r = 0; r < order.size(); ++r) {
        const double* q = &xyz[3 * static_cast<std::size_t>(order[r])];
        keys[r] = {first[0] + static_cast<std::int64_t>(std::floor((q[0] - base[0]) / cell)),
                   first[1] + static_cast<std::int64_t>(std::floor((q[1] - base[1]) / cell)),
                   first[2] + static_cast<std::int64_t>(std::floor((q[2] - base[2]) / cell)),
                   static_cast<std::int32_t>(r)};
    }
    std::sort(keys.begin(), keys.end());
    std::vector<std::int32_t> ranks;
    for (std::size_t k = 0; k < keys.size(); ++k)
        if (k == 0 || !keys[k].sameCell(keys[k - 1])) ranks.push_back(keys[k].rank);
    std::sort(ranks.begin(), ranks.end());
    std::vector<std::int32_t> kept;
    kept.reserve(ranks.size());
    for (std::int32_t r : ranks)
        kept.push_back(order[static_cast<std::size_t>(r)]);
    return kept;
}

std::int64_t targetPointCap(bool targetOn, int target, int ratio) {
    if (!targetOn || target <= 0) return 0;
    return std::max<std::int64_t>(3, static_cast<std::int64_t>(std::max(ratio, 1)) * target / 2);
}

std::vector<std::int32_t> sampledToSpacing(const double* xyz,
                                           const std::vector<std::int32_t>& order, double cell,
                                           std::int64_t cap) {
    if (!(cell > 0.0)) cell = 0.0;
    if (cell <= 0.0 && cap <= 0) return order;
    if (cell <= 0.0) {
        if (order.empty()) return order;
        double low[3], high[3];
        for (int k = 0; k < 3; ++k)
            low[k] = high[k] =
                xyz[3 * static_cast<std::size_t>(order.front()) + static_cast<std::size_t>(k)];
        for (std::int32_t i : order)
            for (int k = 0; k < 3; ++k) {
                const double v = xyz[3 * static_cast<std::size_t>(i) + static_cast<std::size_t>(k)];
                low[k] = std::min(low[k], v);
                high[k] = std::max(high[k], v);
            }
        const double extent = std::max({high[0] - low[0], high[1] - low[1], high[2] - low[2]});
        cell = extent / std::sqrt(static_cast<double>(cap));
        if (!(cell > 0.0) || !std::isfinite(cell)) return order;
    }
    for (int round = 0; round < 60; ++round) {
        std::vector<std::int32_t> kept = firstInEachCell(xyz, order, cell);
        if (cap <= 0 || static_cast<std::int64_t>(kept.size()) <= cap) return kept;
        cell *= 1.2;
    }
    return order;
}

void joinMeshNeighbours(MeshData& mesh) {
    const std::size_t faces = mesh.faceCount();
    mesh.neighbours.assign(3 * faces, -1);
    struct Side {
        std::int32_t a, b, code;
        bool operator<(const Side& o) const {
            if (a != o.a) return a < o.a;
            if (b != o.b) return b < o.b;
            return code < o.code;
        }
    };
    std::vector<Side> sides;
    sides.reserve(3 * faces);
    for (std::size_t f = 0; f < faces; ++f)
        for (int k = 0; k < 3; ++k) {
            std::int32_t a = mesh.faces[3 * f + static_cast<std::size_t>(k)];
            std::int32_t b = mesh.faces[3 * f + static_cast<std::size_t>((k + 1) % 3)];
            if (a > b) std::swap(a, b);
            sides.push_back({a, b, static_cast<std::int32_t>(3 * f) + k});
        }
    std::sort(sides.begin(), sides.end());
    for (std::size_t i = 0; i + 1 < sides.size();) {
        std::size_t j = i + 1;
        while (j < sides.size() && sides[j].a == sides[i].a && sides[j].b == sides[i].b)
            ++j;
        if (j - i >= 2) {
            mesh.neighbours[static_cast<std::size_t>(sides[i].code)] = sides[i + 1].code;
            mesh.neighbours[static_cast<std::size_t>(sides[i + 1].code)] = sides[i].code;
        }
        i = j;
    }
}
