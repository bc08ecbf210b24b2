#pragma once
// What the command tests run a command in: recording stand-ins for the host
// services the commands call (renderer, settings-store notices, busy
// indicator and state, theme manager, cursor, selection tool, picking,
// spacing estimate, markers widget and scene nodes), document objects that
// hold a point set, and a container that runs the script-run brackets as
// the host does (build and keep the dialog and start; ok and finish).
//
// Every service writes one line per call into one shared log, so that tests
// can check what a command asked of the host and in which order.

#include <deque>
#include <string>
#include <vector>

#include "frame/icomponent_command.h"
#include "frame/iptr.h"
#include "geometry/nax_vector.h"
#include "host/document/recording_command_container.h"
#include "host/document/recording_picking_cmd.h"
#include "host/document/recording_status_bar.h"
#include "host/document/recording_update_gui.h"
#include "host/document/stand_in_dialog.h"
#include "host/document/stand_in_gfx_service.h"
#include "host/document/stand_in_macro_mgr.h"
#include "host/document/stand_in_node_factory.h"
#include "host/document/stand_in_simple_dlg.h"
#include "host_api/igui_event.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_scene_node.h"
#include "support/paged_fixture.h"

class INaxPoints;

namespace command_test {

// The shared log of the host services.
std::vector<std::string>& hostLog();
// The lines of the log that start with `prefix`.
std::vector<std::string> logLines(const std::string& prefix);
// The lines of `lines` that start with `prefix`.
std::vector<std::string> logLines(const std::string& prefix, const std::vector<std::string>& lines);

// A document object holding a point set as its "PointModel" part.
class TestDocObject : public virtual INaxDocObject {
public:
    explicit TestDocObject(INaxPoints* points);
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "TestDocObject"; }
    INaxUnknown* modelPart(const LumCString& name) override;
    void endChange(int flag) override;
    void setDisplayStyle(const LumCString& style, int on, int flag) override;

    INaxPoints* points() const { return points_.get(); }

private:
    IPtr<INaxPoints> points_;
};

// A scene node that logs what is done to it under its name.
class TestSceneNode : public virtual INaxSceneNode {
public:
    explicit TestSceneNode(std::string name) : name_(std::move(name)) {}
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "TestSceneNode"; }
    void addChild(INaxSceneNode* child) override;
    void setVisible(bool visible) override;

    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::vector<IPtr<INaxSceneNode>> children_;
};

// A view event with a position, a code and modifier keys.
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

// A container that runs a script as the host does: beginScriptRun builds
// the command's dialog into `dialog`, keeps it and answers start's result;
// endScriptRun calls ok and then finish and answers ok's result. Both are
// recorded as well.
class ScriptingContainer : public RecordingCommandContainer {
public:
    bool beginScriptRun() override;
    bool endScriptRun() override;

    IComponentCommand* command = nullptr;
    StandInDialog* dialog = nullptr;
    bool runOpen = false;
};

// The answers of the recording services, set by the test.
struct HostAnswers {
    double spacing = 0.5;           // the spacing estimate
    std::deque<NaxVector> hits;     // the picks to answer, in order (empty: a miss)
    INaxUnknown* region = nullptr;  // what the selection tool answers (borrowed)
};
HostAnswers& hostAnswers();

// A live point object of n points on a 10 x 10 x 10 lattice of spacing
// `step` (point i at ((i-1) % 10, (i-1) / 10 % 10, (i-1) / 100) times step),
// each with its own colour; nothing selected or deleted.
IPtr<INaxPoints> makePoints(int n, double step = 1.0);

// A host test (with the memory manager) with every recording service installed, a dialog and a
// scripting container; the log starts empty. Besides the logging services
// of this file, the host's own stand-ins are installed for the message
// dialog, status bar, user interface, graphics service, node factory,
// macro manager and picking command (reached through the accessors).
class CommandTest : public PagedTest {
protected:
    void SetUp() override;
    void TearDown() override;

    ScriptingContainer& container() { return *container_; }
    StandInDialog& dialog() { return *dialog_; }
    // Adds a document object for the point set to the container's objects
    // (the first one added is the current object as well).
    TestDocObject* addObject(INaxPoints* points);
    // Attaches the command to the container and makes the dialog send it
    // its events; unless `scripted`, also builds the command's dialog and
    // keeps it (as a host does before start; a script run has the container
    // do that). The container's and the host's logs are cleared.
    void attach(IComponentCommand& command, bool scripted = false);
    // Attaches the module's component, so that look-ups of the operation
    // classes' interface names make module objects.
    void attachModule();
    void clearLogs();

    StandInSimpleDlg& simpleDlg() { return *simpleDlg_; }
    RecordingStatusBar& statusBar() { return *statusBar_; }
    RecordingUpdateGui& updateGui() { return *updateGui_; }
    StandInGfxService& gfx() { return *gfx_; }
    StandInNodeFactory& nodes() { return *nodes_; }
    StandInMacroMgr& macros() { return *macros_; }
    PickingScript& picking() { return picking_; }

private:
    ScriptingContainer* container_ = nullptr;
    IPtr<INaxUnknown> containerHolder_;
    StandInDialog* dialog_ = nullptr;
    IPtr<INaxUnknown> dialogHolder_;
    std::vector<IPtr<TestDocObject>> objects_;
    IPtr<TestSceneNode> objectNode_;
    IPtr<StandInSimpleDlg> simpleDlg_;
    IPtr<RecordingStatusBar> statusBar_;
    IPtr<RecordingUpdateGui> updateGui_;
    IPtr<StandInGfxService> gfx_;
    IPtr<StandInNodeFactory> nodes_;
    IPtr<StandInMacroMgr> macros_;
    PickingScript picking_;
};

}  // namespace command_test
