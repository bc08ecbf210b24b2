#pragma once
// The host's script services. A scriptable command declares one script
// command with named parameters to the factory, reads the parameters by name
// from an argument list when it runs from a script, and writes its values
// into an argument list when a macro is recorded. Parameter names are narrow
// literals ("percentage", "max_spacing"). Slots the module does not call are
// placeholders.

#include "frame/lum_cstring.h"
#include "frame/lum_wstring.h"
#include "frame/nax_object.h"

class IScriptArgs;

class IScriptCommand : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IScriptCommand";

    virtual void reserved0() {}  // slot 0
    virtual void reserved1() {}  // slot 1
    virtual void reserved2() {}  // slot 2
    virtual void reserved3() {}  // slot 3
    virtual void reserved4() {}  // slot 4
    // slot 5: the command's parameter list, owned by the command.
    virtual IScriptArgs* arguments() = 0;
};

class IScriptFactory : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IScriptFactory";

    virtual void reserved0() {}  // slot 0
    // slot 1: the script command of that name (commands pass flag 1), owned
    // by the factory; null when it cannot be made.
    virtual IScriptCommand* createCommand(const LumCString& name, int flag) = 0;
};

class IScriptArgs : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IScriptArgs";

    virtual void reserved0() {}  // slot 0
    virtual void reserved1() {}  // slot 1
    virtual void reserved2() {}  // slot 2
    virtual void reserved3() {}  // slot 3
    virtual void reserved4() {}  // slot 4
    virtual void reserved5() {}  // slot 5
    virtual void reserved6() {}  // slot 6
    // slots 7-11: record a value under a declared name.
    virtual void setBool(const LumCString& name, bool value) = 0;                 // slot 7
    virtual void setInt(const LumCString& name, int value) = 0;                   // slot 8
    virtual void setReal(const LumCString& name, double value) = 0;               // slot 9
    virtual void reserved10() {}                                                  // slot 10
    virtual void setString(const LumCString& name, const LumWString& value) = 0;  // slot 11
    virtual void reserved12() {}                                                  // slot 12
    virtual void reserved13() {}                                                  // slot 13
    virtual void reserved14() {}                                                  // slot 14
    // slots 15-19: declare a parameter, required (1) or optional (0), with
    // its default.
    virtual void addBool(const LumCString& name, int required, bool defaultValue) = 0;    // 15
    virtual void addInt(const LumCString& name, int required, int defaultValue) = 0;      // 16
    virtual void addReal(const LumCString& name, int required, double defaultValue) = 0;  // 17
    virtual void reserved18() {}                                                          // 18
    virtual void addString(const LumCString& name, int required,
                           const LumWString& defaultValue) = 0;  // slot 19
    // slots 20-24: read a parameter of the script being run.
    virtual bool getBool(const LumCString& name) = 0;           // slot 20
    virtual int getInt(const LumCString& name) = 0;             // slot 21
    virtual double getReal(const LumCString& name, int a) = 0;  // slot 22 (commands pass 0)
    virtual void reserved23() {}                                // slot 23
    // slot 24: the text into `value`; false when the parameter has none.
    virtual bool getString(const LumCString& name, LumWString& value) = 0;
};
