#pragma once
// INaxProgressObject: the progress mixin on a reference-counted object, so
// that an algorithm can ask its input for "INaxProgressObject" and take the
// input's progress settings. Algorithms derive it and include it in their
// queryInterface chain through its static helper.

#include "frame/nax_object.h"
#include "frame/progress_callback_base.h"

class INaxProgressObject : public ProgressCallbackBase, public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxProgressObject";

    // Answers "INaxProgressObject" with the object itself and "INaxUnknown";
    // lists "INaxProgressObject" as a class name.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "INaxProgressObject"; }

    // The helper a derived class's chain calls to include this base.
    static bool queryInterface(const char* name, void* context, INaxProgressObject* self,
                               bool flag);
};
