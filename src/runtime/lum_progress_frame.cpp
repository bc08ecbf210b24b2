/*
 * Cuts a progress range into parts and walks through them. split(), subdivide() and setBounds()
 * fill the bounds and call beginPart(), which pushes a child frame for the part at index.
 * nextPart() swaps that child for the next one, and finish() closes what is left. Without a
 * progress object the bounds are still computed, but nothing is pushed or reported.
 */
#include "runtime/lum_progress_frame.h"

#include <cmath>

#include "runtime/lum_progress.h"

LumProgressFrame::LumProgressFrame(LumProgress* progressObject, LumProgressFrame* ownerFrame,
                                   float low, float high)
    : progress(progressObject),
      owner(ownerFrame),
      lo(low),
      hi(high),
      bounds(new float[2]{0.0f, 1.0f}) {}

LumProgressFrame::~LumProgressFrame() {
    delete[] bounds;
}

void LumProgressFrame::setPartCount(int parts) {
    delete[] bounds;
    // Cleared first, so that if the allocation throws the destructor does not delete the old array
    // again.
    bounds = nullptr;
    bounds = new float[static_cast<size_t>(parts) + 1];
    count = parts;
    index = 0;
}

void LumProgressFrame::beginPart() {
    if (!progress) return;
    const bool whole = count <= 0 || index < 0 || index >= count;
    const float partLo = whole ? lo : bounds[index];
    const float partHi = whole ? hi : bounds[index + 1];
    auto* part = new LumProgressFrame(progress, this, partLo, partHi);
    child = progress->push(part) ? part : nullptr;
}

bool LumProgressFrame::endPart() {
    if (!progress) return true;
    // Reported before the pop, while the child is still on the stack; afterwards the update would
    // fill this whole range instead of the part.
    const bool result = progress->update(1.0f);
    if (child) progress->popThrough(child);
    child = nullptr;
    ++index;
    return result;
}

bool LumProgressFrame::nextPart() {
    if (!progress) return true;
    if (index + 1 < count) {
        const bool result = endPart();
        beginPart();
        return result;
    }
    return progress->update(1.0f);
}

bool LumProgressFrame::finish() {
    if (!progress) return true;
    if (child) endPart();
    const bool result = progress->update(1.0f);
    setPartCount(1);
    bounds[0] = 0.0f;
    bounds[1] = 1.0f;
    return result;
}

void LumProgressFrame::split(int n) {
    if (n < 0) n = 0;
    setPartCount(n);
    const double width = static_cast<double>(hi) - lo;
    // Bounds are absolute: [0.2, 0.6] in 4 parts gives 0.2, 0.3, 0.4, 0.5, 0.6.
    bounds[0] = lo;
    for (int i = 1; i <= n; ++i)
        bounds[i] = static_cast<float>(lo + (static_cast<double>(i) / n) * width);
    beginPart();
}

void LumProgressFrame::subdivide(const float* weights) {
    int parts = 0;
    float total = 0.0f;
    if (weights) {
        while (std::isfinite(weights[parts]) && weights[parts] > 0.0f)
            total += weights[parts++];
    }
    if (!(total > 0.0f) || !std::isfinite(total)) total = 1.0f;
    setPartCount(parts);
    const float width = hi - lo;
    // Weights {2, 1, 1, 0} over [0, 1] give bounds 0, 0.5, 0.75, 1.
    bounds[0] = lo;
    float running = 0.0f;
    for (int j = 1; j <= parts; ++j) {
        running += weights[j - 1];
        bounds[j] = lo + width * (running / total);
    }
    beginPart();
}

void LumProgressFrame::setBounds(double a, double b) {
    setPartCount(1);
    const double width = static_cast<double>(hi) - lo;
    // On [0.5, 1], a = 0.25 and b = 0.5 give the part [0.625, 0.75].
    bounds[0] = static_cast<float>(lo + width * a);
    bounds[1] = static_cast<float>(lo + width * b);
    beginPart();
}
