#pragma once
// IGuiUtil: the host's file dialogs, a service looked up by name.
//
// Operations in slot order.

#include "frame/nax_object.h"

class LumWString;

class IGuiUtil : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IGuiUtil";

    // slot 0: Asks the user where to save a file. `path` is the name the
    // caller holds and receives the chosen one; `filterIndex` (may be null)
    // receives the filter the user picked; `proposed` is the path shown
    // first; `filter` the file kinds offered ("CWK Files (*.cwk)"). False
    // when the user cancelled (`path` is then unchanged).
    virtual bool saveFileDialog(LumWString& path, int* filterIndex, const LumWString& proposed,
                                const LumWString& filter) = 0;
};
