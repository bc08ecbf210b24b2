#pragma once
// ProgressCallbackObject: the progress mixin for algorithm objects that are
// not reference-counted interfaces. Construction and copying are the mixin's.

#include "frame/nax_object.h"
#include "frame/progress_callback_base.h"

class ProgressCallbackObject : public NaxObject, public ProgressCallbackBase {
public:
    ProgressCallbackObject() = default;
    ProgressCallbackObject(const ProgressCallbackObject&) = default;
    ProgressCallbackObject& operator=(const ProgressCallbackObject&) = default;
};
