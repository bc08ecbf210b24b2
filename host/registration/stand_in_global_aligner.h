#pragma once
// The stand-in host's multi-scan registration: the global aligner
// ("IGlobalAligner", made by the utility) and the utility
// ("IGlobalAlignerUtil"); see their headers for the answers.
//
// Each scan keeps, in its own frame, a cloud of all its valid points with
// their normals (the partners of the others) and about kSamples evenly
// spread valid points (the points it pairs with the others). A sample finds
// its partner as the closest point over every other scan, each searched in
// its own frame, so no cloud is rebuilt while the scans move. A scan
// without normals is given normals of the aligner's own from its grid (the
// scan itself is unchanged). A sample pairs only with a partner whose
// normal lies within 45 degrees of its own, and the pair is solved along
// the mean of the two normals, which keeps curved surfaces from pushing the
// scans apart. The scans are paired and solved in world coordinates
// relative to the scene's local origin (the centre of the scans' placed
// box, zero near zero: data/points/local_origin.h), so that a step and its
// deviation are those of the same scans near zero: a turn about a far-away
// world origin would carry a translation of its angle times that distance.
// Each scan's frame holds its points relative to that origin too (where it
// lies in the scan's own coordinates), so that no pairing or solve handles
// a coordinate far from zero: far away every round computes on the numbers
// it computes on near zero, to the rounding of the data's own doubles.
// preAlign pairs within 10 % down to 2 % of the scene's diagonal; align's
// rounds go on from 2 % down to 0.5 %. A round takes the free scans in the
// order they were added: each is paired with the others where they stand
// (the ones before it already moved in this round), solved and moved.
// Pairing runs on up to lumThreadCount() threads per scan, with results
// independent of the thread count.

#include <memory>
#include <vector>

#include "frame/iptr.h"
#include "geometry/matrix4.h"
#include "host/registration/icp_cloud.h"
#include "host_api/iglobal_aligner.h"
#include "host_api/iglobal_aligner_util.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_scan.h"

class StandInGlobalAligner : public virtual IGlobalAligner {
public:
    static constexpr const char kClassName[] = "StandInGlobalAligner";
    static constexpr int kSamples = 6000;

    explicit StandInGlobalAligner(double scale = 1.0) : scale_(scale > 0.0 ? scale : 1.0) {}

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool addScan(INaxScan* scan, bool pinned, INaxDocObject* object) override;
    bool prepare() override;
    bool preAlign() override;
    bool align(int maxIterations, double maxDeviation, int convergeRounds) override;
    int rounds() override { return rounds_; }
    void correction(int i, double out[16]) override;

    // The utility's part: the scans with their corrections.
    int scanCount() const { return static_cast<int>(scans_.size()); }
    INaxScan* scan(int i) const { return scans_[static_cast<std::size_t>(i - 1)]->scan.get(); }
    Matrix4 placement(int i) const { return scans_[static_cast<std::size_t>(i - 1)]->placement; }
    Matrix4 worldCorrection(int i) const;
    bool prepared() const { return prepared_; }
    // The largest step deviation of the last round.
    double lastDeviation() const { return lastDeviation_; }

private:
    struct Entry {
        IPtr<INaxScan> scan;
        IPtr<INaxDocObject> object;
        bool pinned = false;
        Matrix4 placement;
        Matrix4 correction;  // relative to origin_
        // Where origin_ lies in the scan's own coordinates; the cloud and
        // the samples hold their points relative to it.
        NaxVector anchor;
        // The points as held -> world relative to origin_.
        Matrix4 frame;
        IcpCloud cloud;
        std::vector<NaxVector> samples;
        std::vector<NaxVector> sampleNormals;
    };

    // One round at the pairing distance; answers the largest deviation.
    double round(double tolerance);
    bool isFree(std::size_t i) const;

    double scale_;
    std::vector<std::unique_ptr<Entry>> scans_;
    bool prepared_ = false;
    bool anyPinned_ = false;
    double diagonal_ = 0.0;
    NaxVector origin_;  // the scene's local origin
    int rounds_ = 0;
    double lastDeviation_ = 0.0;
};

class StandInGlobalAlignerUtil : public virtual IGlobalAlignerUtil {
public:
    static constexpr const char kClassName[] = "StandInGlobalAlignerUtil";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    IGlobalAligner* createAligner(double scale) override;
    bool complete(IGlobalAligner* aligner) override;
};
