#include "app/commands_report.h"

#include <algorithm>
#include <ostream>

#include "host/document/script_catalog.h"

int printCommandsReport(std::ostream& out, const ScriptCatalog& catalog) {
    for (const ScriptCommandInfo& command : catalog.commands()) {
        out << command.name << "  (" << command.className << ")\n";
        if (command.parameters.empty()) out << "    no parameters\n";
        size_t width = 0;
        for (const ScriptParameterInfo& p : command.parameters)
            width = std::max(width, p.name.size());
        for (const ScriptParameterInfo& p : command.parameters) {
            out << "    " << p.name << std::string(width - p.name.size() + 2, ' ') << p.type
                << std::string(p.type.size() < 6 ? 6 - p.type.size() + 1 : 1, ' ')
                << (p.required ? "required" : "optional") << "  default "
                << scriptValueText(p.defaultValue);
            if (p.range.bounded()) out << "  values " << p.range.text();
            out << '\n';
        }
    }
    return static_cast<int>(catalog.commands().size());
}
