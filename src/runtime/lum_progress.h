#pragma once
// LumProgress: the progress object with a stack of nested ranges (frames).
// It shows nothing itself: a derived class (the host's progress service)
// shows map(fraction) in its update. The range objects (LumProgressSplit,
// LumProgressSubdivide, LumProgressBounds, LumProgressInfinite) find it
// through the host's "INaxProgress" service, which answers "LumProgress",
// and cut its top frame into parts.
//
// The object keeps no module-global state: the host program compiles its own
// copy of the class and the module's range objects drive that copy.
// Single-threaded: the frames are used by the thread that runs the command.

#include <cstdint>

#include "frame/iptr.h"
#include "frame/lum_wstring.h"
#include "host_api/inax_progress2.h"
#include "runtime/iter_stack.h"

class LumProgressFrame;

class LumProgress : public virtual INaxProgress2 {
public:
    // One root frame [0, 1].
    LumProgress();
    ~LumProgress() override;
    LumProgress(const LumProgress&) = delete;
    LumProgress& operator=(const LumProgress&) = delete;

    // Answers "LumProgress" (and "INaxUnknown"), "INaxProgress", "INaxProgress2".
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "LumProgress"; }
    // The helper a derived class's chain calls to include this base.
    static bool queryInterface(const char* name, void* context, LumProgress* self, bool flag);

    bool update(float fraction) override;  // slot 0: true, shows nothing
    bool isCancelled() override;           // slot 1: false
    // slot 2: deletes every frame and starts again from one root frame [0, 1].
    void reset() override;
    bool query3() override { return false; }  // slot 3
    void notify4() override {}                // slot 4
    void notify5() override {}                // slot 5
    void notify6(int, int) override {}        // slot 6
    void notify7(int) override {}             // slot 7
    void notify8(int, int) override {}        // slot 8
    // slot 9: the text of the open display; empty while none is open.
    LumWString text() override;
    void notify10() override {}  // slot 10
    void notify11() override {}  // slot 11
    // slots 12-14: the display's text is kept (text() answers it); a
    // derived class shows it (stageShown).
    void openDisplay(INaxUnknown* owner, const LumWString& text) override;
    void setDisplayText(const LumWString& text) override;
    void closeDisplay() override;

    // x mapped into the top frame: (1 - x) lo + x hi; x itself on an empty stack.
    float map(float x) const;
    // The frame at the top of the stack (null when empty).
    LumProgressFrame* topFrame() const;
    int depth() const { return frames_.count(); }

    // Pushes a frame and takes it over. Refused (the frame deleted, false)
    // when the top frame or the new frame is inverted or not a number.
    bool push(LumProgressFrame* frame);
    // Pops and deletes frames down to and including `frame`; nothing when it
    // is not on the stack.
    void popThrough(LumProgressFrame* frame);
    // Whether `frame` is on the stack and is the frame with that serial.
    bool holds(const LumProgressFrame* frame, uint64_t serial) const;

    // The LumProgress behind the host's progress service, with a reference
    // for the caller; empty when the host has no service or it does not
    // answer "LumProgress".
    static IPtr<LumProgress> fromHost();

protected:
    // Told each stage text as the display opens or changes (does nothing).
    virtual void stageShown(const LumWString& text) { (void)text; }

private:
    void deleteAllFrames();

    LumWString displayText_;

    IterStack<LumProgressFrame*> frames_{20};
    uint64_t nextSerial_ = 0;
};

// A progress object that passes every update, unmapped, to a plain callback
// (0 from the callback means cancel).
class LumGlobalCallbackProgress : public LumProgress {
public:
    using Callback = int (*)(float fraction, void* user);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "LumGlobalCallbackProgress"; }

    // true without a callback; otherwise whether the callback answers non-zero.
    bool update(float fraction) override;
    bool isCancelled() override { return false; }
    bool setCallback(Callback callback, void* user);

private:
    Callback callback_ = nullptr;
    void* user_ = nullptr;
};

// A range object's hold on the frame it works on: the progress object (a
// counted reference) and the frame with its serial. A frame that was popped
// or reset away since is noticed, never touched.
class LumProgressFrameRef {
public:
    // Takes the top frame of the host's LumProgress; false when there is none.
    bool attachTop();
    // The held frame while it is still on its stack; null otherwise.
    LumProgressFrame* frame() const;
    bool isHeld() const { return frame_ != nullptr; }
    // Forgets the frame (the progress object stays held).
    void dropFrame() { frame_ = nullptr; }

private:
    IPtr<LumProgress> progress_;
    LumProgressFrame* frame_ = nullptr;
    uint64_t serial_ = 0;
};
