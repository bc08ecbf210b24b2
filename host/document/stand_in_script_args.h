#pragma once
// The stand-in host's script argument list. Used two ways: as a script
// command's parameter list it records the declarations (name, type, required
// flag, default) in order; as the arguments of a run or a recording it keeps
// values by name. Every call is recorded as a line ("getReal percentage").
// Reading a name without a value answers false, 0, 0.0 or the empty text.

#include <map>
#include <string>
#include <variant>
#include <vector>

#include "host_api/iscript_factory.h"

class StandInScriptArgs : public virtual IScriptArgs {
public:
    using Value = std::variant<bool, int, double, std::u16string>;

    struct Declaration {
        std::string name;
        std::string type;  // "bool", "int", "real" or "string"
        int required = 0;
        Value defaultValue;
    };

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "StandInScriptArgs"; }

    void setBool(const LumCString& name, bool value) override;
    void setInt(const LumCString& name, int value) override;
    void setReal(const LumCString& name, double value) override;
    void setString(const LumCString& name, const LumWString& value) override;
    void addBool(const LumCString& name, int required, bool defaultValue) override;
    void addInt(const LumCString& name, int required, int defaultValue) override;
    void addReal(const LumCString& name, int required, double defaultValue) override;
    void addString(const LumCString& name, int required, const LumWString& defaultValue) override;
    bool getBool(const LumCString& name) override;
    int getInt(const LumCString& name) override;
    double getReal(const LumCString& name, int a) override;
    bool getString(const LumCString& name, LumWString& value) override;

    const std::vector<Declaration>& declarations() const { return declarations_; }
    const std::map<std::string, Value>& values() const { return values_; }
    void put(const std::string& name, const Value& value) { values_[name] = value; }
    const std::vector<std::string>& calls() const { return calls_; }

private:
    void declare(const LumCString& name, const char* type, int required, const Value& value);
    // The value under the name, recording the read.
    const Value* read(const char* call, const LumCString& name);

    std::vector<Declaration> declarations_;
    std::map<std::string, Value> values_;
    std::vector<std::string> calls_;
};
