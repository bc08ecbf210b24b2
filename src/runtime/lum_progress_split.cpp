/*
 * Drives a frame that was cut into equal or weighted parts. Both classes pass beginWith() a lambda
 * that makes the cut, and share stepParts() and finishParts() for the rest; their destructors
 * finish whatever is still held.
 */
#include "runtime/lum_progress_split.h"

#include "frame/query_context.h"
#include "runtime/lum_progress_frame.h"

bool LumProgressParts::stepParts() {
    // Before a successful begin there is no cut frame to move, so a step counts as not cancelled.
    if (canBegin_) return true;
    LumProgressFrame* frame = hold_.frame();
    if (!frame) {
        hold_.dropFrame();
        return true;
    }
    return frame->nextPart();
}

bool LumProgressParts::finishParts() {
    // canBegin_ stays false after a finish, so an object cannot begin twice; a second finish finds
    // nothing held and answers true.
    if (canBegin_ || !hold_.isHeld()) return true;
    LumProgressFrame* frame = hold_.frame();
    hold_.dropFrame();
    return frame ? frame->finish() : true;
}

LumProgressSplit::LumProgressSplit(int n) {
    begin(n);
}

LumProgressSplit::~LumProgressSplit() {
    finishParts();
}

bool LumProgressSplit::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxProgressSplit*>(this),
                              INaxProgressSplit::kInterfaceName);
}

bool LumProgressSplit::begin(int n) {
    // A begin that finds no top frame leaves canBegin_ set, so it may be tried again later.
    return beginWith([n](LumProgressFrame& frame) { frame.split(n); });
}

LumProgressSubdivide::LumProgressSubdivide(const float* weights) {
    begin(weights);
}

LumProgressSubdivide::~LumProgressSubdivide() {
    finishParts();
}

bool LumProgressSubdivide::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxProgressSubdivide*>(this),
                              INaxProgressSubdivide::kInterfaceName);
}

bool LumProgressSubdivide::begin(const float* weights) {
    return beginWith([weights](LumProgressFrame& frame) { frame.subdivide(weights); });
}
