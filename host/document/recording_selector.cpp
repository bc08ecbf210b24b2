/*
 * Plays the part of a painting tool with two separate pieces of state: a flag that press sets and
 * release clears, and the region that selectionOf answers. The strokes never shape the region; it
 * comes from setRegion or, failing that, from the box bounds.
 */
#include "host/document/recording_selector.h"

#include <limits>

#include "frame/query_context.h"
#include "host/points/box_point_selection.h"
#include "host_api/igui_event.h"

RecordingSelector::RecordingSelector() {
    // Infinite bounds on all three axes let every finite point into the box until setBox narrows
    // it.
    const double big = std::numeric_limits<double>::infinity();
    for (int axis = 0; axis < 3; ++axis) {
        low_[axis] = -big;
        high_[axis] = big;
    }
}

bool RecordingSelector::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, className()) ||
           matchInterfaceName(name, context, static_cast<INaxSelector*>(this),
                              INaxSelector::kInterfaceName);
}

void RecordingSelector::press(IGuiEvent*, int a, int b, int c) {
    painting_ = true;
    record_.add("press " + std::to_string(a) + " " + std::to_string(b) + " " + std::to_string(c));
}

void RecordingSelector::drag(IGuiEvent*) {
    record_.add("drag");
}

bool RecordingSelector::release(IGuiEvent*) {
    record_.add("release");
    // The flag is read before it is cleared, so after one press the first release answers true and
    // a second one false.
    const bool ended = painting_;
    painting_ = false;
    return ended;
}

void RecordingSelector::handleEvent(IGuiEvent* event) {
    record_.add("handleEvent " + std::to_string(event ? event->code() : 0));
}

INaxUnknown* RecordingSelector::selectionOf(INaxDocObject*, int mode, int) {
    record_.add("selectionOf " + std::to_string(mode));
    // A set region wins over the box; the extra reference belongs to the caller, while region_
    // keeps its own.
    if (region_) {
        region_->addRef();
        return region_.get();
    }
    auto* region = new BoxPointSelection(low_, high_, INaxGeneralPointSelection::kAdd);
    INaxUnknown* unknown = static_cast<INaxGeneralPointSelection*>(region);
    unknown->addRef();
    return unknown;
}

void RecordingSelector::setBox(const double* low, const double* high) {
    for (int axis = 0; axis < 3; ++axis) {
        low_[axis] = low[axis];
        high_[axis] = high[axis];
    }
}
