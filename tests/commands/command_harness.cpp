#include "command_harness.h"

#include <cstdio>

#include "data/points/typed_p_arrays.h"
#include "frame/query_context.h"
#include "host/points/stand_in_points.h"
#include "host_api/idata_store.h"
#include "host_api/igen_gfx_service.h"
#include "host_api/igfx_renderer.h"
#include "host_api/igui_busy_block.h"
#include "host_api/igui_busy_state.h"
#include "host_api/igui_cursor.h"
#include "host_api/igui_simple_dlg.h"
#include "host_api/igui_status_bar.h"
#include "host_api/igui_theme_mgr.h"
#include "host_api/imacro_mgr.h"
#include "host_api/inax_markers_widget.h"
#include "host_api/inax_node_factory.h"
#include "host_api/inax_pick_on_model.h"
#include "host_api/inax_picking_cmd.h"
#include "host_api/inax_points.h"
#include "host_api/inax_selector.h"
#include "host_api/ipoint_spacing_finder.h"
#include "host_api/iupdate_gui.h"
#include "host_api/nax_entry_point.h"

namespace command_test {

std::vector<std::string>& hostLog() {
    static std::vector<std::string> log;
    return log;
}

std::vector<std::string> logLines(const std::string& prefix) {
    return logLines(prefix, hostLog());
}

std::vector<std::string> logLines(const std::string& prefix,
                                  const std::vector<std::string>& lines) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

HostAnswers& hostAnswers() {
    static HostAnswers answers;
    return answers;
}

namespace {

void note(const std::string& line) {
    hostLog().push_back(line);
}

// One interface answered by name besides the class name.
template <class I, class T>
bool answer(T* self, const char* name, void* context) {
    return queryInterfaceClass(name, context, self, self->className()) ||
           matchInterfaceName(name, context, static_cast<I*>(self), I::kInterfaceName);
}

class Renderer : public virtual IGfxRenderer {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        return answer<IGfxRenderer>(this, name, context);
    }
    const char* className() const override { return "TestRenderer"; }
    int suspendDrawing() override { return 0; }
    int resumeDrawing() override { return 0; }
    void requestRedraw(int flag) override { note("redraw " + std::to_string(flag)); }
};

class DataStore : public virtual IDataStore {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        return answer<IDataStore>(this, name, context);
    }
    const char* className() const override { return "TestDataStore"; }
    bool hasKey(const char*) override { return false; }
    bool getBool(const char*, bool* found) override { return missing(found), false; }
    int getInt(const char*, bool* found) override { return missing(found), 0; }
    LumWString getString(const char*, bool* found) override { return missing(found), LumWString(); }
    double getDouble(const char*, bool* found) override { return missing(found), 0.0; }
    void setBool(int, const char*, bool) override {}
    void setInt(int, const char*, int) override {}
    void setString(int, const char*, const LumWString&) override {}
    void setDouble(int, const char*, double) override {}
    void notifyChanged(int source, const char* key) override {
        note("notice " + std::to_string(source) + " " + key);
    }
    void addReceiver(const char*, INaxDataReceiver*) override {}
    void removeReceiver(const char*, INaxDataReceiver*) override {}

private:
    static void missing(bool* found) {
        if (found) *found = false;
    }
};

class BusyBlock : public virtual IGuiBusyBlock {
public:
    ~BusyBlock() override { note("busy end"); }
    bool queryInterface(const char* name, void* context, bool) override {
        return answer<IGuiBusyBlock>(this, name, context);
    }
    const char* className() const override { return "TestBusyBlock"; }
    void begin(const LumWString& text, int abortable) override {
        note(std::string("busy ") + text.utf8() + " " + std::to_string(abortable));
    }
    static INaxUnknown* create(void** iface) {
        auto* block = new BusyBlock;
        *iface = static_cast<IGuiBusyBlock*>(block);
        return block;
    }
};

class BusyState : public virtual IGuiBusyState {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        return answer<IGuiBusyState>(this, name, context);
    }
    const char* className() const override { return "TestBusyState"; }
    bool abortRequested() override { return false; }
    void setPrompt(const LumWString& text) override { note(std::string("prompt ") + text.utf8()); }
};

class ThemeMgr : public virtual IGuiThemeMgr {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        return answer<IGuiThemeMgr>(this, name, context);
    }
    const char* className() const override { return "TestThemeMgr"; }
    void abortKeyName(LumWString& name, int) override { name = LumWString("Esc"); }
    void mouseButtonText(LumWString& text, int button) override {
        text = LumWString(button == 0 ? "LMB" : "RMB");
    }
    void actionKeyText(LumWString& text, const char* action, int form) override {
        note(std::string("theme key ") + action + " " + std::to_string(form));
        text = LumWString(std::string(action) == "Clear All" ? "C"
                          : std::string(action) == "Undo"    ? "Z"
                                                             : "Y");
    }
};

class Cursor : public virtual IGuiCursor {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        return answer<IGuiCursor>(this, name, context);
    }
    const char* className() const override { return "TestCursor"; }
    int current(int) override { return 1; }
    void push(const void*, int id, int) override { note("cursor push " + std::to_string(id)); }
    void set(const void*, int id) override { note("cursor set " + std::to_string(id)); }
    void pop(const void*, int) override { note("cursor pop"); }
};

class Selector : public virtual INaxSelector {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        return answer<INaxSelector>(this, name, context);
    }
    const char* className() const override { return "TestSelector"; }
    void press(IGuiEvent*, int a, int b, int c) override {
        note("select press " + std::to_string(a) + " " + std::to_string(b) + " " +
             std::to_string(c));
    }
    void drag(IGuiEvent*) override { note("select drag"); }
    void release(IGuiEvent*) override { note("select release"); }
    void handleEvent(IGuiEvent* event) override {
        note("select event " + std::to_string(event ? event->code() : 0));
    }
    INaxUnknown* selectionOf(INaxDocObject*, int mode, int) override {
        note("select region " + std::to_string(mode));
        INaxUnknown* region = hostAnswers().region;
        if (region) region->addRef();
        return region;
    }
};

class Picker : public virtual INaxPickOnModel {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        return answer<INaxPickOnModel>(this, name, context);
    }
    const char* className() const override { return "TestPicker"; }
    void pick(IGuiEvent*) override {
        hit_ = !hostAnswers().hits.empty();
        if (hit_) {
            point_ = hostAnswers().hits.front();
            hostAnswers().hits.pop_front();
        }
        note(std::string("pick ") + (hit_ ? "hit" : "miss"));
    }
    bool hasHit(int) override { return hit_; }
    NaxVector hitPoint(int) override { return hit_ ? point_ : NaxVector(); }

private:
    bool hit_ = false;
    NaxVector point_;
};

class SpacingFinder : public virtual IPointSpacingFinder {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        return answer<IPointSpacingFinder>(this, name, context);
    }
    const char* className() const override { return "TestSpacingFinder"; }
    void setPoints(INaxPoints* points) override {
        note(points ? "spacing points" : "spacing null");
    }
    double spacing(int mode) override {
        note("spacing " + std::to_string(mode));
        return hostAnswers().spacing;
    }
    static INaxUnknown* create(void** iface) {
        auto* finder = new SpacingFinder;
        *iface = static_cast<IPointSpacingFinder*>(finder);
        return finder;
    }
};

class MarkersWidget : public virtual INaxMarkersWidget {
public:
    MarkersWidget() : node_(new TestSceneNode("markers")) {}
    bool queryInterface(const char* name, void* context, bool) override {
        return answer<INaxMarkersWidget>(this, name, context);
    }
    const char* className() const override { return "TestMarkersWidget"; }
    void setMarkerCount(int count) override {
        note("markers count " + std::to_string(count));
        placed_.assign(static_cast<size_t>(count), false);
        positions_.assign(static_cast<size_t>(count), NaxVector());
    }
    void setMarkerStyle(int style) override { note("markers style " + std::to_string(style)); }
    void clear() override {
        note("markers clear");
        placed_.assign(placed_.size(), false);
    }
    INaxSceneNode* displayNode() override { return node_.get(); }
    int count() override {
        int n = 0;
        for (bool placed : placed_)
            n += placed ? 1 : 0;
        return n;
    }
    void setMarker(int index, const NaxVector& position, int) override {
        note("markers set " + std::to_string(index));
        if (index < 0 || index >= static_cast<int>(placed_.size())) return;
        placed_[static_cast<size_t>(index)] = true;
        positions_[static_cast<size_t>(index)] = position;
    }
    bool isComplete() override {
        return !placed_.empty() && count() == static_cast<int>(placed_.size());
    }
    NaxVector position(int index) override {
        if (index < 0 || index >= static_cast<int>(placed_.size()) ||
            !placed_[static_cast<size_t>(index)])
            return NaxVector();
        return positions_[static_cast<size_t>(index)];
    }
    static INaxUnknown* create(void** iface) {
        auto* widget = new MarkersWidget;
        *iface = static_cast<INaxMarkersWidget*>(widget);
        return widget;
    }

private:
    IPtr<TestSceneNode> node_;
    std::vector<bool> placed_;
    std::vector<NaxVector> positions_;
};

}  // namespace

TestDocObject::TestDocObject(INaxPoints* points) : points_(points) {}

bool TestDocObject::queryInterface(const char* name, void* context, bool) {
    return answer<INaxDocObject>(this, name, context);
}

INaxUnknown* TestDocObject::modelPart(const LumCString& name) {
    if (!points_ || std::string(name.c_str()) != "PointModel") return nullptr;
    return points_.get();
}

void TestDocObject::endChange(int flag) {
    note("endChange " + std::to_string(flag));
}

void TestDocObject::setDisplayStyle(const LumCString& style, int on, int flag) {
    note(std::string("style ") + style.c_str() + " " + std::to_string(on) + " " +
         std::to_string(flag));
}

bool TestSceneNode::queryInterface(const char* name, void* context, bool) {
    return answer<INaxSceneNode>(this, name, context);
}

void TestSceneNode::addChild(INaxSceneNode* child) {
    auto* node = dynamic_cast<TestSceneNode*>(child);
    note("node " + name_ + " add " + (node ? node->name() : std::string("null")));
    for (const IPtr<INaxSceneNode>& held : children_)
        if (held.get() == child) return;
    if (child) children_.emplace_back(child);
}

void TestSceneNode::setVisible(bool visible) {
    note("node " + name_ + (visible ? " shown" : " hidden"));
}

bool TestEvent::queryInterface(const char* name, void* context, bool) {
    return answer<IGuiEvent>(this, name, context);
}

bool ScriptingContainer::beginScriptRun() {
    RecordingCommandContainer::beginScriptRun();
    if (!command || !dialog) return false;
    command->buildDialog(dialog);
    command->setDialog(dialog);
    runOpen = command->start();
    return runOpen;
}

bool ScriptingContainer::endScriptRun() {
    RecordingCommandContainer::endScriptRun();
    if (!command || !runOpen) return false;
    runOpen = false;
    const bool answer = command->ok();
    command->finish();
    return answer;
}

void CommandTest::SetUp() {
    PagedTest::SetUp();
    hostLog().clear();
    hostAnswers() = HostAnswers();
    host().addService(IGfxRenderer::kInterfaceName, new Renderer);
    host().addService(IDataStore::kInterfaceName, new DataStore);
    host().addServiceFactory(IGuiBusyBlock::kInterfaceName, &BusyBlock::create);
    host().addService(IGuiBusyState::kInterfaceName, new BusyState);
    host().addService(IGuiThemeMgr::kInterfaceName, new ThemeMgr);
    host().addService(IGuiCursor::kInterfaceName, new Cursor);
    host().addService(INaxSelector::kInterfaceName, new Selector);
    host().addService(INaxPickOnModel::kInterfaceName, new Picker);
    host().addServiceFactory(IPointSpacingFinder::kInterfaceName, &SpacingFinder::create);
    host().addServiceFactory(INaxMarkersWidget::kInterfaceName, &MarkersWidget::create);
    simpleDlg_ = new StandInSimpleDlg;
    statusBar_ = new RecordingStatusBar;
    updateGui_ = new RecordingUpdateGui;
    gfx_ = new StandInGfxService;
    nodes_ = new StandInNodeFactory;
    macros_ = new StandInMacroMgr;
    picking_ = PickingScript();
    host().addService(IGuiSimpleDlg::kInterfaceName, simpleDlg_.get());
    host().addService(IGuiStatusBar::kInterfaceName, statusBar_.get());
    host().addService(IUpdateGui::kInterfaceName, updateGui_.get());
    host().addService(IGenGfxService::kInterfaceName, gfx_.get());
    host().addService(INaxNodeFactory::kInterfaceName, nodes_.get());
    host().addService(IMacroMgr::kInterfaceName, macros_.get());
    PickingScript* picking = &picking_;
    host().addServiceFactory(INaxPickingCmd::kInterfaceName, [picking](void** iface) {
        return RecordingPickingCmd::create(*picking, iface);
    });
    container_ = new ScriptingContainer;
    containerHolder_ = container_;
    dialog_ = new StandInDialog;
    dialogHolder_ = dialog_;
    container_->dialog = dialog_;
    objectNode_ = new TestSceneNode("object");
    container_->node = objectNode_.get();
    container_->measureValue = 1.0;
}

void CommandTest::TearDown() {
    container_->command = nullptr;
    objects_.clear();
    containerHolder_.release();
    dialogHolder_.release();
    objectNode_.release();
    simpleDlg_.release();
    statusBar_.release();
    updateGui_.release();
    gfx_.release();
    nodes_.release();
    macros_.release();
    hostAnswers() = HostAnswers();
    PagedTest::TearDown();
}

TestDocObject* CommandTest::addObject(INaxPoints* points) {
    objects_.emplace_back(new TestDocObject(points));
    TestDocObject* object = objects_.back().get();
    container_->objects.push_back(object);
    if (!container_->current) container_->current = object;
    return object;
}

void CommandTest::attach(IComponentCommand& command, bool scripted) {
    ASSERT_TRUE(command.attachContainer(container_));
    container_->command = &command;
    dialog_->setReceiver(&command);
    if (!scripted) {
        command.buildDialog(dialog_);
        command.setDialog(dialog_);
    }
    clearLogs();
}

void CommandTest::attachModule() {
    void* made = nullptr;
    ASSERT_EQ(EntryPoint(nullptr, &made), 1);
    ASSERT_TRUE(host().attachComponent(static_cast<INaxUnknown*>(made)));
}

IPtr<INaxPoints> makePoints(int n, double step) {
    IPtr<StandInPoints> points(new StandInPoints());
    auto* positions = new FloatPArray(n);
    for (int i = 1; i <= n; ++i) {
        const int k = i - 1;
        positions->append(NaxVector(k % 10 * step, k / 10 % 10 * step, k / 100 * step));
    }
    points->setPositions(positions);
    for (int i = 1; i <= n; ++i) {
        const float rgb[3] = {static_cast<float>(i % 7) / 8.0f, static_cast<float>(i % 11) / 16.0f,
                              static_cast<float>(i % 13) / 32.0f};
        positions->putColorFloats(i, rgb);
    }
    return IPtr<INaxPoints>(points.get());
}

void CommandTest::clearLogs() {
    container_->clearCalls();
    hostLog().clear();
}

}  // namespace command_test
