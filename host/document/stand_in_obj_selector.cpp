/*
 * Offers document objects in a dialog's drop-down list and turns the chosen item back into an
 * object. Item i of the list stands for offered_[i], and selected relies on that match.
 * addToDialog only creates an empty list, and setFilter fills it only when a dialog is known, so
 * addToDialog has to come first and setFilter after it.
 */
#include "host/document/stand_in_obj_selector.h"

#include <algorithm>

#include "data/arrays/value_array.h"
#include "frame/lum_wstring.h"
#include "frame/lum_wstring_stack.h"
#include "frame/query_context.h"
#include "host/document/stand_in_doc_access.h"
#include "host/document/stand_in_doc_object.h"

INaxUnknown* StandInObjSelector::create(StandInDoc& doc, void** iface) {
    auto* selector = new StandInObjSelector(doc);
    *iface = static_cast<INaxObjSelector*>(selector);
    return selector;
}

bool StandInObjSelector::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxObjSelector*>(this),
                              INaxObjSelector::kInterfaceName);
}

bool StandInObjSelector::setFilter(INaxObjFilter* filter) {
    filter_ = filter;
    offered_.clear();
    // A null filter lets every object of the document through.
    for (StandInDocObject* object : doc_.objects())
        if (!filter || filter->accepts(object)) offered_.push_back(object);
    if (dialog_) {
        ValueArray<LumWString> names;
        for (StandInDocObject* object : offered_)
            names.push(LumWString::fromUtf8(object->name().c_str()));
        dialog_->setListItems(kTargetId, &names);
        // The old index could point at a different object in the new list, so the choice is
        // cleared.
        dialog_->selectItem(kTargetId, -1, 0);
    }
    return !offered_.empty();
}

void StandInObjSelector::addToDialog(IGuiDialogBuilder* builder, const LumWString& label) {
    dialog_ = builder;
    if (!builder) return;
    LumWStringStack none;
    builder->addComboBox({LumCString::borrowed(kTargetKey), kTargetId},
                         label.isEmpty() ? LumWString::fromUtf8("Target") : label, &none, 0, 1, 0,
                         1, 0, 12, 0, 0);
    builder->selectItem(kTargetId, -1, 0);
}

bool StandInObjSelector::stillThere(StandInDocObject* object) const {
    const std::vector<StandInDocObject*> objects = doc_.objects();
    return std::find(objects.begin(), objects.end(), object) != objects.end();
}

INaxDocObject* StandInObjSelector::selected() {
    if (!dialog_) return nullptr;
    const int index = dialog_->selectedIndex(kTargetId);
    if (index < 0 || index >= static_cast<int>(offered_.size())) return nullptr;
    StandInDocObject* object = offered_[static_cast<size_t>(index)];
    // offered_ holds plain pointers, so this test must come before the filter looks at the object:
    // stillThere compares addresses only and never reads through the pointer.
    if (!stillThere(object)) return nullptr;
    // The filter is asked again because its answer may have changed since the list was filled.
    if (filter_ && !filter_->accepts(object)) return nullptr;
    return object;
}

// With dialog_ released, selected answers null from here on. receiver_ is borrowed, so it is just
// forgotten, not released.
void StandInObjSelector::close() {
    offered_.clear();
    filter_.release();
    dialog_.release();
    receiver_ = nullptr;
}
