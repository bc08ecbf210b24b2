/*
 * Builds one triangle list from the two bound lines, then edits or reads that list in place. Both
 * slots must be bound before zip, which starts the list afresh; dropLongEdges and swapDiagonals
 * are optional passes over its result. Triangles hold only slots and point indices, and positions
 * are looked up in the bound lines at each use, so those buffers must stay alive and keep their
 * points while the triangles are in use.
 */
#include "grid/line_zipper.h"

namespace ScanHandler {

bool LineZipper::setLine(int slot, LineBuffer* line) {
    if ((slot != 0 && slot != 1) || !line) return false;
    // The pointer is borrowed: the zipper never deletes a line, and existing triangles would read
    // their corners from the newly bound one.
    lines_[slot] = line;
    return true;
}

bool LineZipper::zip() {
    triangles_.clear();
    LineBuffer* a = lines_[0];
    LineBuffer* b = lines_[1];
    if (!a || !b) return false;
    const int na = a->count(), nb = b->count();
    if (na == 0 || nb == 0 || (na < 2 && nb < 2)) return false;
    // Each step advances one line by one point, so 3 and 2 points give 2 + 1 = 3 triangles. The
    // check above ensures at least 3 points together, so the size is positive.
    triangles_.reserve(static_cast<size_t>(na + nb - 2));
    if (!a->hasValidViewDirection()) {
        zipByDistance();
        return true;
    }
    const LineBuffer* chordLine = na >= 2 ? a : b;
    float d[3], along[3];
    subtract3(d, chordLine->point(chordLine->count() - 1), chordLine->point(0));
    normalize3(d);
    scale3(along, a->viewDirection(), dot3(d, a->viewDirection()));
    subtract3(d, d, along);
    normalize3(d);
    int i = 0, j = 0;
    while (true) {
        const float nextA = i + 1 < na ? dot3(a->point(i + 1), d) : FLT_MAX;
        const float nextB = j + 1 < nb ? dot3(b->point(j + 1), d) : FLT_MAX;
        if (nextA == FLT_MAX && nextB == FLT_MAX) break;
        if (nextB >= nextA) {
            triangles_.push_back({CornerCode::make(i, 0), CornerCode::make(j, 1)});
            ++i;
        } else {
            triangles_.push_back({CornerCode::make(j, 1), CornerCode::make(i, 0)});
            ++j;
        }
    }
    return true;
}

void LineZipper::zipByDistance() {
    const LineBuffer* a = lines_[0];
    const LineBuffer* b = lines_[1];
    const int na = a->count(), nb = b->count();
    int i = 0, j = 0;
    while (i + 1 < na || j + 1 < nb) {
        bool advanceA;
        if (i + 1 >= na)
            advanceA = false;
        else if (j + 1 >= nb)
            advanceA = true;
        else
            advanceA = distanceSquared3(a->point(i + 1), b->point(j)) <=
                       distanceSquared3(a->point(i), b->point(j + 1));
        if (advanceA) {
            triangles_.push_back({CornerCode::make(i, 0), CornerCode::make(j, 1)});
            ++i;
        } else {
            triangles_.push_back({CornerCode::make(j, 1), CornerCode::make(i, 0)});
            ++j;
        }
    }
}

void LineZipper::dropLongEdges(float maxEdge) {
    const float limit = maxEdge * maxEdge;
    size_t kept = 0;
    // Compacts in place: kept never passes the element being read, so no unread triangle is
    // overwritten.
    for (const Triangle& t : triangles_) {
        const float* p0 = corner(t.first);
        const float* p1 = corner(t.second);
        const float* p2 = corner(t.first.next());
        if (distanceSquared3(p0, p1) > limit || distanceSquared3(p1, p2) > limit ||
            distanceSquared3(p2, p0) > limit)
            continue;
        triangles_[kept++] = t;
    }
    triangles_.resize(kept);
}

void LineZipper::swapDiagonals() {
    const int count = triangleCount();
    // The bound is a signed int, so fewer than four triangles give zero or less and the loop does
    // not run.
    for (int i = 0; i < count - 3; ++i) {
        Triangle* t = &triangles_[static_cast<size_t>(i)];
        const bool firstFan = t[0].second == t[1].second && t[1].first == t[0].first.next();
        const bool secondFan = t[2].second == t[3].second && t[3].first == t[2].first.next();
        if (firstFan && secondFan && t[0].second == t[2].first &&
            t[2].second == t[1].first.next()) {
            // For (a0,b0) (a1,b0) (b0,a2) (b1,a2) the shared edge b0-a2 is replaced by a1-b1,
            // giving (a0,b0) (b0,a1) (a1,b1) (b1,a2). a1 is saved first because both middle
            // triangles need it after t[1].first is overwritten.
            const CornerCode oldA1 = t[1].first;
            t[1].first = t[2].first;
            t[1].second = oldA1;
            t[2].first = oldA1;
            t[2].second = t[3].first;
        }
    }
}

bool LineZipper::getTriangle(int i, int* slots, int* indices, float* normal) const {
    if (i < 0 || i >= triangleCount()) return false;
    const Triangle& t = triangles_[static_cast<size_t>(i)];
    const CornerCode corners[3] = {t.first, t.second, t.first.next()};
    for (int k = 0; k < 3; ++k) {
        slots[k] = corners[k].slot();
        indices[k] = corners[k].index();
    }
    if (normal) {
        float e1[3], e2[3];
        subtract3(e1, corner(corners[1]), corner(corners[0]));
        subtract3(e2, corner(corners[2]), corner(corners[0]));
        cross3(normal, e1, e2);
        // A triangle without area keeps a zero normal, since normalize3 leaves a zero vector
        // alone.
        normalize3(normal);
    }
    return true;
}

void LineZipper::release() {
    // Swapping with an empty vector gives the memory back, which clear() would not do; the bound
    // lines stay set.
    std::vector<Triangle>().swap(triangles_);
}

}  // namespace ScanHandler
