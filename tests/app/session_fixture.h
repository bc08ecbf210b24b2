#pragma once
// A test of scripts run in the program's own session, in-process, with the
// built module loaded as the program loads it and a progress display whose
// user presses Ctrl+C when the test asks.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/loaded_module.h"
#include "app/program_services.h"
#include "app/script_program.h"
#include "app/terminal_progress.h"
#include "frame/iptr.h"
#include "host_api/inax_progress.h"

// A progress display whose user presses Ctrl+C as soon as a command shows
// its first busy step (once armed), or as soon as anything reports progress
// or asks whether to stop (once armedOnReport).
class InterruptingProgress : public TerminalProgress {
public:
    InterruptingProgress() : TerminalProgress(stderr, false, true) {}
    void beginBusy(const std::string& text, bool abortable) override {
        TerminalProgress::beginBusy(text, abortable);
        if (armed) TerminalProgress::setInterrupted(true);
    }
    bool update(float fraction) override {
        if (armedOnReport) TerminalProgress::setInterrupted(true);
        return TerminalProgress::update(fraction);
    }
    bool isCancelled() override {
        if (armedOnReport) TerminalProgress::setInterrupted(true);
        return TerminalProgress::isCancelled();
    }
    bool armed = false;
    bool armedOnReport = false;
};

class SessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(module_.load(CLOUDOPS_MODULE_PATH, addProgramServices)) << module_.error();
        catalog_.build(module_.host());
        progress_ = new InterruptingProgress;
        module_.host().addService(INaxProgress::kInterfaceName,
                                  static_cast<LumProgress*>(progress_.get()));
    }
    void TearDown() override {
        TerminalProgress::setInterrupted(false);
        module_.host().removeService(INaxProgress::kInterfaceName);
    }

    // The steps of the lines; fails the test when they are refused.
    std::vector<ScriptStep> steps(const std::vector<std::string>& lines) {
        ScriptSource source;
        source.name = "test";
        source.lines = lines;
        std::vector<ScriptStep> read;
        std::string error;
        EXPECT_TRUE(parseScript(source, catalog_, read, error)) << error;
        return read;
    }

    LoadedModule module_;
    ScriptCatalog catalog_;
    IPtr<InterruptingProgress> progress_;
};
