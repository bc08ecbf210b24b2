#pragma once
// What the command tests run a command in: the stand-in host's command
// services (host/document/command_host_services.h) with every call gathered
// in one log, a spacing finder with a fixed answer, point objects in
// document objects, a dialog and the host's recording container with the
// command lent to it (script runs use the test's dialog).
//
// The log holds one line per call, behind the service's prefix ("cursor
// push 1", "renderer redraw 0", "object 1 endChange 0", "status push
// Ready"), so that tests can check what a command asked of the host and in
// which order. Test doubles of the module's own classes write into it too
// ("sampler attach"). The GUI services that keep more than calls (the
// message dialog's messages, the region picks' boxes, the node factory's
// nodes) are reached through services().

#include <string>
#include <vector>

#include "frame/icomponent_command.h"
#include "frame/iptr.h"
#include "host/document/command_host_services.h"
#include "host/document/recording_command_container.h"
#include "host/document/recording_scene_node.h"
#include "host/document/stand_in_dialog.h"
#include "host/document/stand_in_doc_object.h"
#include "host/services/call_log.h"
#include "host_api/igui_event.h"
#include "support/paged_fixture.h"

class INaxPoints;

namespace command_test {

// The log the host's services write into.
CallLog& hostLog();
// The lines of the log that start with `prefix`.
std::vector<std::string> logLines(const std::string& prefix);
// The lines of `lines` that start with `prefix`.
std::vector<std::string> logLines(const std::string& prefix, const std::vector<std::string>& lines);

// What the spacing finder proposes for every point object.
constexpr double kProposedSpacing = 0.5;

// A view event at (10, 20) with a code and modifier keys.
class TestEvent : public virtual IGuiEvent {
public:
    TestEvent(int code, int modifiers = 0) : code_(code), modifiers_(modifiers) {}
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "TestEvent"; }
    int x() override { return 10; }
    int y() override { return 20; }
    int code() override { return code_; }
    int modifiers() override { return modifiers_; }

private:
    int code_;
    int modifiers_;
};

// A live point object of n points on a 10 x 10 x 10 lattice of spacing
// `step` (point i at ((i-1) % 10, (i-1) / 10 % 10, (i-1) / 100) times step),
// each with its own colour; nothing selected or deleted.
IPtr<INaxPoints> makePoints(int n, double step = 1.0);

// A host test (with the memory manager) with the command services installed
// (the abort key named "Esc", the view's own cursor 1), a dialog and a
// container whose objects hang under the scene node "object"; the log
// starts empty.
class CommandTest : public PagedTest {
protected:
    void SetUp() override;
    void TearDown() override;

    RecordingCommandContainer& container() { return *container_; }
    StandInDialog& dialog() { return *dialog_; }
    CommandHostServices& services() { return *services_; }
    // Adds a document object ("1", "2", ...) for the point set to the
    // container's objects (the first one added is the current object as
    // well).
    StandInDocObject* addObject(INaxPoints* points);
    // Attaches the command to the container, lends it to the container for
    // script runs and makes the dialog send it its events; unless
    // `scripted`, also builds the command's dialog and keeps it (as a host
    // does before start; a script run has the container do that). The
    // container's calls and the log are cleared.
    void attach(IComponentCommand& command, bool scripted = false);
    // Attaches the module's component, so that look-ups of the operation
    // classes' interface names make module objects.
    void attachModule();
    void clearLogs();

private:
    std::unique_ptr<CommandHostServices> services_;
    IPtr<RecordingCommandContainer> container_;
    IPtr<StandInDialog> dialog_;
    std::vector<IPtr<StandInDocObject>> objects_;
    IPtr<RecordingSceneNode> objectNode_;
};

}  // namespace command_test
