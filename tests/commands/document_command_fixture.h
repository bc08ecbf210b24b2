#pragma once
// The fixture of command tests run on a document as the program runs them:
// the module attached to the stand-in host (ModuleTest), the grid services,
// the host's command services on a document with history on ("General/
// History Mode" 1), and the document's command container. A fixture offers
// its own services in addServices (before the command services are made)
// and may give the command services its busy display.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "frame/icomponent_command.h"
#include "frame/iptr.h"
#include "host/document/command_host_services.h"
#include "host/document/document_command_container.h"
#include "host/document/stand_in_document.h"
#include "host/document/stand_in_script_args.h"
#include "host/grid/stand_in_grid_services.h"
#include "support/module_fixture.h"

class DocumentCommandTest : public ModuleTest {
protected:
    void SetUp() override {
        ModuleTest::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(addGridServices(host()));
        addServices();
        if (HasFatalFailure()) return;
        services_ = std::make_unique<CommandHostServices>(host(), display());
        services_->setDocument(&document_);
        services_->settings().setInt(0, "General/History Mode", 1);
        container_ = new DocumentCommandContainer(document_);
    }
    void TearDown() override {
        container_.release();
        services_.reset();
        owned_.reset();
        ModuleTest::TearDown();
    }

    // The fixture's own host services.
    virtual void addServices() {}
    // The busy display of the command services (null: their own).
    virtual BusyDisplay* display() { return nullptr; }

    // Runs the command as a script with these arguments; answers what the
    // run answered.
    template <class Command>
    bool run(const std::map<std::string, StandInScriptArgs::Value>& values) {
        IPtr<Command> command(new Command);
        EXPECT_TRUE(container_->attachCommand(static_cast<IComponentCommand*>(command.get())));
        IPtr<StandInScriptArgs> args(new StandInScriptArgs);
        for (auto& [key, value] : values)
            args->put(key, value);
        const bool answered = container_->runScript(args.get());
        container_->detachCommand();
        return answered;
    }

    std::unique_ptr<StandInDocument> owned_ = std::make_unique<StandInDocument>();
    StandInDocument& document_ = *owned_;
    std::unique_ptr<CommandHostServices> services_;
    IPtr<DocumentCommandContainer> container_;
};
