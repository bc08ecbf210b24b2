/*
 * Maps a fraction of the current step into the whole range, using a stack of frames that the
 * progress object owns. push adds a frame, map reads the top one, and popThrough and reset delete
 * frames. Each frame put on the stack takes a serial from a counter that is never set back, so a
 * LumProgressFrameRef, which keeps address and serial, can ask holds whether its frame is still
 * the same one. The callback class replaces update and inherits the stack.
 */
#include "runtime/lum_progress.h"

#include "frame/query_context.h"
#include "runtime/lum_progress_frame.h"

LumProgress::LumProgress() {
    reset();
}

LumProgress::~LumProgress() {
    deleteAllFrames();
}

bool LumProgress::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxProgress*>(this),
                              INaxProgress::kInterfaceName) ||
           matchInterfaceName(name, context, static_cast<INaxProgress2*>(this),
                              INaxProgress2::kInterfaceName);
}

bool LumProgress::queryInterface(const char* name, void* context, LumProgress* self, bool) {
    return queryBase(name, context, [&] {
        queryInterfaceClass(name, context, self, "LumProgress") ||
            matchInterfaceName(name, context, static_cast<INaxProgress*>(self),
                               INaxProgress::kInterfaceName) ||
            matchInterfaceName(name, context, static_cast<INaxProgress2*>(self),
                               INaxProgress2::kInterfaceName);
    });
}

bool LumProgress::update(float) {
    return true;
}

bool LumProgress::isCancelled() {
    return false;
}

LumWString LumProgress::text() {
    return displayText_;
}

void LumProgress::openDisplay(INaxUnknown*, const LumWString& text) {
    // Stored before stageShown runs, so an override that calls text() gets the new text.
    displayText_ = text;
    stageShown(text);
}

void LumProgress::setDisplayText(const LumWString& text) {
    displayText_ = text;
    stageShown(text);
}

void LumProgress::closeDisplay() {
    displayText_ = LumWString();
}

void LumProgress::deleteAllFrames() {
    while (!frames_.isEmpty())
        delete frames_.pop();
}

void LumProgress::reset() {
    deleteAllFrames();
    auto* root = new LumProgressFrame(this, nullptr, 0.0f, 1.0f);
    root->serial = ++nextSerial_;
    frames_.push(root);
}

float LumProgress::map(float x) const {
    const LumProgressFrame* top = topFrame();
    if (!top) return x;
    // With a top frame of 0.5 to 0.75, an x of 0.5 gives 0.625.
    const double t = x;
    return static_cast<float>((1.0 - t) * top->lo + t * top->hi);
}

LumProgressFrame* LumProgress::topFrame() const {
    return frames_.isEmpty() ? nullptr : frames_[frames_.count()];
}

bool LumProgress::push(LumProgressFrame* frame) {
    if (!frame) return false;
    const LumProgressFrame* top = topFrame();
    if ((top && top->isInverted()) || frame->isInverted()) {
        // The frame is taken over even when it is refused, so the caller must not touch it after a
        // false answer.
        delete frame;
        return false;
    }
    frame->serial = ++nextSerial_;
    frames_.push(frame);
    return true;
}

void LumProgress::popThrough(LumProgressFrame* frame) {
    int position = 0;
    // Only addresses are compared, so a frame already deleted can be passed. With four frames and
    // the wanted one second, frames 4, 3 and 2 are popped; position 0 pops nothing.
    for (int i = frames_.count(); i >= 1 && position == 0; --i)
        if (frames_[i] == frame) position = i;
    while (position > 0 && frames_.count() >= position)
        delete frames_.pop();
}

bool LumProgress::holds(const LumProgressFrame* frame, uint64_t serial) const {
    // The serial is read only after the address is found on the stack, so a deleted frame is not
    // touched; the serial then tells apart a new frame at a reused address.
    for (int i = frames_.count(); i >= 1; --i)
        if (frames_[i] == frame) return frame->serial == serial;
    return false;
}

IPtr<LumProgress> LumProgress::fromHost() {
    SPtr<INaxProgress> service;
    if (!service) return IPtr<LumProgress>();
    void* found = nullptr;
    service->queryInterface("LumProgress", &found, false);
    return IPtr<LumProgress>(static_cast<LumProgress*>(found));
}

bool LumGlobalCallbackProgress::queryInterface(const char* name, void* context, bool flag) {
    return queryInterfaceClass(name, context, this, className()) ||
           LumProgress::queryInterface(name, context, static_cast<LumProgress*>(this), flag);
}

bool LumGlobalCallbackProgress::update(float fraction) {
    if (!callback_) return true;
    return callback_(fraction, user_) != 0;
}

bool LumGlobalCallbackProgress::setCallback(Callback callback, void* user) {
    callback_ = callback;
    user_ = user;
    return true;
}

bool LumProgressFrameRef::attachTop() {
    IPtr<LumProgress> progress = LumProgress::fromHost();
    if (!progress) return false;
    LumProgressFrame* top = progress->topFrame();
    if (!top) return false;
    // The fields change only once a top frame is found, so a failed attach leaves the earlier hold
    // as it was.
    progress_ = progress;
    frame_ = top;
    serial_ = top->serial;
    return true;
}

LumProgressFrame* LumProgressFrameRef::frame() const {
    if (!frame_ || !progress_ || !progress_->holds(frame_, serial_)) return nullptr;
    return frame_;
}
