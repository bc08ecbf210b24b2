#include "command_harness.h"

#include <string>

#include "data/points/typed_p_arrays.h"
#include "frame/query_context.h"
#include "host/points/stand_in_points.h"
#include "host_api/inax_points.h"
#include "host_api/ipoint_spacing_finder.h"
#include "support/module_fixture.h"

namespace command_test {

// A static local, so code without access to the fixture, such as FixedSpacingFinder made by a
// plain factory function, writes to the same log as the fixture's services.
CallLog& hostLog() {
    static CallLog log;
    return log;
}

std::vector<std::string> logLines(const std::string& prefix) {
    return hostLog().linesStartingWith(prefix);
}

std::vector<std::string> logLines(const std::string& prefix,
                                  const std::vector<std::string>& lines) {
    // A line counts only if the prefix stands at its very start: "busy" finds "busy end" but not
    // "not busy". Matches keep their order.
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.rfind(prefix, 0) == 0) found.push_back(line);
    return found;
}

namespace {

// A spacing finder that proposes kProposedSpacing and logs its calls
// ("spacing points", "spacing 1").
class FixedSpacingFinder : public virtual IPointSpacingFinder {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, className()) ||
               matchInterfaceName(name, context, static_cast<IPointSpacingFinder*>(this),
                                  IPointSpacingFinder::kInterfaceName);
    }
    const char* className() const override { return "FixedSpacingFinder"; }
    void setPoints(INaxPoints* points) override {
        hostLog().add(points ? "spacing points" : "spacing null");
    }
    double spacing(int mode) override {
        hostLog().add("spacing " + std::to_string(mode));
        return kProposedSpacing;
    }
    static INaxUnknown* create(void** iface) {
        // The object is cast to the interface before its address goes into the void pointer,
        // because a caller turns that back into the interface type; with a virtual base the two
        // addresses may differ.
        auto* finder = new FixedSpacingFinder;
        *iface = static_cast<IPointSpacingFinder*>(finder);
        return static_cast<IPointSpacingFinder*>(finder);
    }
};

}  // namespace

bool TestEvent::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<IGuiEvent*>(this),
                              IGuiEvent::kInterfaceName);
}

void CommandTest::SetUp() {
    // The base comes first because the services below are built on its host().
    PagedTest::SetUp();
    hostLog().clear();
    services_ = std::make_unique<CommandHostServices>(host());
    services_->copyCallsInto(&hostLog());
    services_->theme().setAbortKey("Esc");
    services_->cursor().setViewCursor(1);
    host().addServiceFactory(IPointSpacingFinder::kInterfaceName, &FixedSpacingFinder::create);
    container_ = new RecordingCommandContainer;
    dialog_ = new StandInDialog;
    objectNode_ = new RecordingSceneNode("object");
    objectNode_->copyCallsInto(&hostLog());
    container_->node = objectNode_.get();
    container_->measureValue = 1.0;
}

void CommandTest::TearDown() {
    container_->lendCommand(nullptr);
    // The command is withdrawn from the container before anything is released, and the services go
    // before the base takes down the host they were built on.
    objects_.clear();
    container_.release();
    dialog_.release();
    objectNode_.release();
    services_.reset();
    hostLog().clear();
    PagedTest::TearDown();
}

StandInDocObject* CommandTest::addObject(INaxPoints* points) {
    auto* standIn = dynamic_cast<StandInPoints*>(points);
    EXPECT_NE(standIn, nullptr) << "the stand-in host's point objects only";
    // Objects are named by their number in order of adding: the first is "1", the second "2".
    objects_.emplace_back(new StandInDocObject(std::to_string(objects_.size() + 1), standIn));
    StandInDocObject* object = objects_.back().get();
    object->copyCallsInto(&hostLog());
    container_->objects.push_back(object);
    services().doc().addObject(object);
    // The first object added becomes the current one and later ones leave it so; a test wanting
    // another must set it itself.
    if (!container_->current) container_->current = object;
    return object;
}

void CommandTest::attach(IComponentCommand& command, bool scripted) {
    ASSERT_TRUE(command.attachContainer(container_.get()));
    container_->lendCommand(&command, dialog_.get());
    dialog_->setReceiver(&command);
    // A scripted run gets no dialog contents. Otherwise the controls are built before the command
    // is given the dialog to use.
    if (!scripted) {
        command.buildDialog(dialog_.get());
        command.setDialog(dialog_.get());
    }
    // Cleared last, so a test sees only the calls made after attaching.
    clearLogs();
}

void CommandTest::attachModule() {
    attachModuleComponent(host());
}

IPtr<INaxPoints> makePoints(int n, double step) {
    IPtr<StandInPoints> points(new StandInPoints());
    auto* positions = new FloatPArray(n);
    for (int i = 1; i <= n; ++i) {
        const int k = i - 1;
        // Points fill a lattice ten wide and ten deep, 100 to a layer, using whole-number
        // division. Point 124 has k = 123 and lies at x = 3, y = 2, z = 1 steps.
        positions->append(NaxVector(k % 10 * step, k / 10 % 10 * step, k / 100 * step));
    }
    points->setPositions(positions);
    for (int i = 1; i <= n; ++i) {
        // The divisors are powers of two, so every colour is exact in a float: point 8 gets 1/8,
        // 8/16 and 8/32. The periods 7, 11 and 13 share no factor, so a colour first repeats after
        // 1001 points.
        const float rgb[3] = {static_cast<float>(i % 7) / 8.0f, static_cast<float>(i % 11) / 16.0f,
                              static_cast<float>(i % 13) / 32.0f};
        positions->putColorFloats(i, rgb);
    }
    // The returned pointer takes its own reference before the local one lets go, which leaves the
    // caller as the only holder.
    return IPtr<INaxPoints>(points.get());
}

void CommandTest::clearLogs() {
    container_->clearCalls();
    hostLog().clear();
}

}  // namespace command_test
