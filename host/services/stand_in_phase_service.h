#pragma once
// StandInPhaseService: the host's phases of document objects
// ("IPhaseService"). A phase is a small object that names the kind of model
// a document object holds ("Point" for point objects, "Scan" for ordered
// scans, "Polygon" for meshes); the service holds
// one of each kind for its life and hands out the same object on every
// call, so phases can be compared by pointer.

#include <string>

#include "frame/iptr.h"
#include "host_api/iphase_service.h"

// One phase: its name.
class StandInPhase : public virtual INaxUnknown {
public:
    static constexpr const char kClassName[] = "StandInPhase";

    explicit StandInPhase(std::string name) : name_(std::move(name)) {}

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    const std::string& name() const { return name_; }

private:
    std::string name_;
};

class StandInPhaseService : public virtual IPhaseService {
public:
    static constexpr const char kClassName[] = "StandInPhaseService";

    StandInPhaseService();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    INaxUnknown* pointPhase() override {
        ++requests_;
        return point_.get();
    }
    INaxUnknown* scanPhase() override {
        ++requests_;
        return scan_.get();
    }
    INaxUnknown* polygonPhase() override {
        ++requests_;
        return polygon_.get();
    }

    // The current object of the host's document ("INaxDoc") for k = 1.
    INaxUnknown* activePhase(int k) override;
    // By INaxDocObject::isType: "Point", "Scan", "Polygon".
    INaxUnknown* objectPhase(INaxDocObject* object) override;

    // How many phases were asked for.
    int requests() const { return requests_; }

private:
    IPtr<StandInPhase> point_;
    IPtr<StandInPhase> scan_;
    IPtr<StandInPhase> polygon_;
    int requests_ = 0;
};
