// The host services the commands look up by name, as the commands use them.

#include "host/document/command_host_services.h"

#include <gtest/gtest.h>

#include <limits>

#include "frame/iptr.h"
#include "host/document/recording_markers_widget.h"
#include "host/services/call_log.h"
#include "host_api/idata_store.h"
#include "host_api/igfx_renderer.h"
#include "host_api/igui_busy_block.h"
#include "host_api/igui_cursor.h"
#include "host_api/inax_general_point_selection.h"
#include "host_api/inax_markers_widget.h"
#include "host_api/inax_selector.h"
#include "host_api/ipoint_spacing_finder.h"
#include "support/host_fixture.h"

namespace {

class CommandServicesTest : public HostTest {};

TEST_F(CommandServicesTest, BusyBlocksShowTheirStepUntilTheyGo) {
    // The services object must exist before the pointers below are made, since a
    // default-constructed SPtr looks its service up by interface.
    CommandHostServices services(host());
    {
        SPtr<IGuiBusyBlock> block;
        ASSERT_TRUE(block);
        block->begin(LumWString(u"Restoring initial state..."), 0);
        SPtr<IGuiBusyBlock> second;  // a block of its own
        EXPECT_NE(second.get(), block.get());
        EXPECT_EQ(services.display().openSteps(), 1);  // a block never begun shows nothing
    }
    // Both blocks are destroyed at the closing brace, but only the one that had begun writes an
    // "end" line.
    EXPECT_EQ(services.display().openSteps(), 0);
    EXPECT_EQ(services.display().lines(),
              (std::vector<std::string>{"begin Restoring initial state...", "end"}));

    SPtr<IGuiBusyState> state;
    ASSERT_TRUE(state);
    EXPECT_FALSE(state->abortRequested());
    // The state object was obtained before the request and must still see it, so it asks the
    // display each time instead of keeping an answer.
    services.display().requestAbort();
    EXPECT_TRUE(state->abortRequested());
    state->setPrompt(LumWString(u"Left: Define first point"));
    EXPECT_EQ(services.display().lines().back(), "prompt Left: Define first point");

    SPtr<IGuiThemeMgr> theme;
    LumWString key;
    // The name is written into the caller's string.
    theme->abortKeyName(key, 1);
    EXPECT_EQ(std::u16string(key.text()), u"Ctrl+C");
}

TEST_F(CommandServicesTest, EachCommandGetsItsOwnMarkersWidgetAndSpacingFinder) {
    CommandHostServices services(host());
    SPtr<INaxMarkersWidget> first;
    SPtr<INaxMarkersWidget> second;
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    first->setMarkerCount(2);
    // Slot 1 is filled before slot 0 to show that count() gives the number of markers placed, not
    // the highest index. With two slots the widget is complete only once both are set.
    first->setMarker(1, NaxVector(1, 2, 3), 0);
    first->setMarker(5, NaxVector(9, 9, 9), 0);  // outside: ignored
    EXPECT_EQ(first->count(), 1);
    EXPECT_FALSE(first->isComplete());
    first->setMarker(0, NaxVector(0, 2, 3), 0);
    EXPECT_TRUE(first->isComplete());
    EXPECT_EQ(first->position(1).x, 1.0);
    // Clearing also resets the stored positions: marker 1 reads x = 0 afterwards, not its old 1.
    // The display node outlives the clearing.
    first->clear();
    EXPECT_EQ(first->count(), 0);
    EXPECT_EQ(first->position(1).x, 0.0);
    ASSERT_NE(first->displayNode(), nullptr);

    SPtr<IPointSpacingFinder> finder;
    SPtr<IPointSpacingFinder> other;
    ASSERT_TRUE(finder && other);
    // Two pointers to the same interface yield separate objects, so one command can't disturb
    // another's finder.
    EXPECT_NE(finder.get(), other.get());
}

TEST_F(CommandServicesTest, TheSelectorAnswersAPointSelectionRegion) {
    CommandHostServices services(host());
    SPtr<INaxSelector> selector;
    ASSERT_TRUE(selector);
    const double low[3] = {0, 0, 0};
    const double high[3] = {1, 1, 1};
    // The box is set first, because the selector builds its region from it.
    services.selector().setBox(low, high);
    IPtr<INaxUnknown> region;
    // assign() adds a reference of its own to the one that comes with the result, so the release
    // below balances the count. Without it the region would never be freed.
    region.assign(selector->selectionOf(nullptr, 1, 0));
    region->release();  // handed over with the caller's reference
    QueryCast<INaxGeneralPointSelection> selection(region.get());
    ASSERT_TRUE(selection);
    EXPECT_EQ(selection->mode(), INaxGeneralPointSelection::kAdd);
    // The box includes its faces: y = 1.0 and z = 0.0 lie exactly on them and count as inside,
    // while y = 1.5 is outside.
    EXPECT_TRUE(selection->contains(0.5, 1.0, 0.0));
    EXPECT_FALSE(selection->contains(0.5, 1.5, 0.0));
}

TEST_F(CommandServicesTest, OneLogGathersTheCallsOfEveryServiceInOrder) {
    CommandHostServices services(host());
    CallLog log;
    services.copyCallsInto(&log);
    // This prepares the cursor that current() returns below. It is not logged as a call itself, so
    // the log starts with "cursor push 7".
    services.cursor().setViewCursor(7);
    SPtr<IGuiCursor> cursor;
    SPtr<IGfxRenderer> renderer;
    SPtr<IDataStore> settings;
    SPtr<INaxMarkersWidget> markers;  // made after copyCallsInto: logs too
    cursor->push(this, cursor->current(0), 0);
    {
        // The inner scope fixes when the block ends: "busy end" must come after the redraw and
        // before the settings notice.
        SPtr<IGuiBusyBlock> block;
        block->begin(LumWString(u"Working"), 1);
        renderer->requestRedraw(2);
    }
    settings->notifyChanged(0, "Document/ModelInfo");
    markers->setMarker(0, NaxVector(), 0);
    markers->displayNode()->setVisible(false);
    // The shared log puts the service's name before each entry, so calls of different services can
    // be told apart. The cursor's own record holds the same call as plain "push 7".
    EXPECT_EQ(log.lines(), (std::vector<std::string>{
                               "cursor push 7", "busy begin abortable Working", "renderer redraw 2",
                               "busy end", "settings notice 0 Document/ModelInfo",
                               "markers setMarker 0", "node markers setVisible 0"}));
    EXPECT_EQ(services.cursor().calls(), std::vector<std::string>{"push 7"}) << "its own record";
}

TEST_F(CommandServicesTest, ServicesGoWithTheObject) {
    {
        // The host belongs to the fixture and outlives this scope, so it can still be asked about
        // the services once the object that registered them is gone.
        CommandHostServices services(host());
        EXPECT_TRUE(host().hasService(IGuiCursor::kInterfaceName));
        EXPECT_TRUE(host().hasService(IGuiBusyBlock::kInterfaceName));
    }
    // A name left behind would let a later lookup reach a destroyed service, so the destructor has
    // to withdraw the registrations.
    EXPECT_FALSE(host().hasService(IGuiCursor::kInterfaceName));
    EXPECT_FALSE(host().hasService(IGuiBusyBlock::kInterfaceName));
    EXPECT_FALSE(host().hasService(IMacroMgr::kInterfaceName));
}

}  // namespace
