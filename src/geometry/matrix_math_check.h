#pragma once
// The argument checks of the dense linear algebra: a failed check is handed
// to the host's assertion handler under the source name "matrixMath" with
// its fixed line number. Callers return at once after a failed check,
// leaving every operand as it was.

#include "frame/host_hook.h"

inline bool matrixMathCheck(bool ok, const char* expression, int line) {
    if (!ok) naxAssert(expression, "matrixMath", line);
    return ok;
}
