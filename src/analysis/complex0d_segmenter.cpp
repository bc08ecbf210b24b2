/*
 * Works in three calls that share the kept list: prepare builds the octree, segment fills the list
 * from it, and nameParts copies the list into the host's container.
 */
#include "analysis/complex0d_segmenter.h"

#include <string>

#include "frame/host_hook.h"
#include "frame/translate_message.h"
#include "host_api/inax_region_handler.h"
#include "modifiers/octree_components.h"

Complex0D_Segmenter::Complex0D_Segmenter(IComplex0D* pointSet, INaxRegionHandler* parts,
                                         BitVector* separated)
    : Complex0D_Modifier(pointSet), separated_(separated), parts_(parts) {}

Complex0D_Segmenter::~Complex0D_Segmenter() {
    kept_.deleteAll();
}

void Complex0D_Segmenter::prepare() {
    buildOctree();
    setRadiiFromCounts(5, 30, 60, 120);
}

void Complex0D_Segmenter::segment(double minFraction, int level) {
    kept_.deleteAll();
    if (!separated_) {
        // Reported, and nothing to split: the kept list stays empty.
        naxAssert("separatedBV_ != NULL", kSource, kMissingSetLine);
        return;
    }
    const double total = separated_->getNumSet();
    // Without prepare there is no octree, so the list stays empty; an empty set also stops here,
    // before total becomes a divisor.
    if (!octree_ || total <= 0) return;
    OctreeComponents parts(octree_.get(), separated_, level, 0);
    parts.find(500);
    for (int i = 1; i <= parts.count(); ++i) {
        const BitVector& part = *parts.component(i);
        // The test is strict: with 1000 points and minFraction 0.25, a part of 250 is dropped and
        // one of 251 kept. The copy outlives the local parts.
        if (part.getNumSet() / total > minFraction) kept_.push(new BitVector(part));
    }
}

void Complex0D_Segmenter::nameParts() {
    if (!parts_) return;
    for (int i = 1; i <= kept_.count(); ++i) {
        const int k = parts_->addRegion();
        if (BitVector* bits = parts_->regionBits(k)) *bits = *kept_[i];
        // The name carries the container's number k, not the list position i.
        const LumWString number = LumWString::fromUtf8(std::to_string(k).c_str());
        LumWString name;
        translateMessage(name, "Tooth %1", &number);
        parts_->setRegionName(k, name);
    }
}
