#include "module/class_binding.h"

#include <cstring>
#include <iterator>

#include "data/point_attribute.h"
#include "data/scan_vert_attribute.h"
#include "data/scan_vert_attribute_filler.h"

namespace {

// One line per built class, {"Name", &registerFactoryOnce<Name>}, in any
// order: registration follows the manifest. The end marker stays last.
const ClassBinding kBindings[] = {
    {"Scan_VertAttribute", &registerFactoryOnce<Scan_VertAttribute>},
    {"Scan_VertAttributeFiller", &registerFactoryOnce<Scan_VertAttributeFiller>},
    {"Point_Attribute", &registerFactoryOnce<Point_Attribute>},
    {nullptr, nullptr},
};

}  // namespace

std::span<const ClassBinding> classBindings() {
    return {kBindings, std::size(kBindings) - 1};
}

const ClassBinding* findBinding(std::span<const ClassBinding> bindings, const char* name) {
    if (!name) return nullptr;
    for (const ClassBinding& binding : bindings)
        if (binding.name && std::strcmp(binding.name, name) == 0) return &binding;
    return nullptr;
}
