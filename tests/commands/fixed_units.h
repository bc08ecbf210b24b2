#pragma once
// A host unit service for the command tests: a fixed current unit, the
// factor that gives a model length in it and its name.

#include <string>

#include "frame/query_context.h"
#include "host_api/iunit_service.h"

namespace command_test {

class FixedUnits : public virtual IUnitService {
public:
    explicit FixedUnits(int index, double factor = 1.0, const char* name = "")
        : index_(index), factor_(factor), name_(name) {}
    bool queryInterface(const char* name, void* context, bool) override {
        return matchInterfaceName(name, context, static_cast<IUnitService*>(this),
                                  IUnitService::kInterfaceName);
    }
    const char* className() const override { return "FixedUnits"; }
    int currentUnit() override { return index_; }
    // The factor and the name of the current unit; 0 and "" for any other.
    double conversionFactor(int unit, int kind) override {
        return unit == index_ && kind == 1 ? factor_ : 0.0;
    }
    LumWString unitName(int unit) override {
        return unit == index_ ? LumWString::fromUtf8(name_.c_str()) : LumWString();
    }

private:
    int index_;
    double factor_;
    std::string name_;
};

}  // namespace command_test
