#pragma once
// ModuleClassIndex: which registered class of an attached module the host
// creates when it is asked for an interface name. Built by creating one
// object of every registered class and listing the names it answers.
// "IX" resolves to the registered class "X" when that class answers "IX",
// otherwise to the one registered class that answers "IX"
// ("IPointRotAxisTransDirFitter" is answered by EnvelRotAxisTransDirFitter);
// a name that several classes answer and none is named after stays unresolved.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "frame/nax_id.h"

class INaxComponent;
class INaxCompInternal;
class INaxUnknown;

// Creates one object of every class the component registers, in the
// module's order, and hands each to `visit` with its class (null when the
// module made none); the object goes when visit returns. The identifiers
// are collected first: creating objects must not disturb the module's
// single enumeration. Nothing without a component.
void forEachModuleObject(INaxComponent* component, INaxCompInternal* internal,
                         const std::function<void(const NaxID&, INaxUnknown*)>& visit);

class ModuleClassIndex {
public:
    // Forgets everything, then indexes every class the component registers.
    // The objects made for it are released again at once.
    void build(INaxComponent* component, INaxCompInternal* internal);
    void clear();

    // The class to create for `interfaceName`, or the null identifier.
    NaxID resolve(const std::string& interfaceName) const;

    int classCount() const { return static_cast<int>(classByName_.size()); }

private:
    std::map<std::string, NaxID> classByName_;
    std::map<std::string, std::vector<NaxID>> answering_;  // interface name -> classes
};
