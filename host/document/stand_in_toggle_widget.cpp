/*
 * Shows a check box under a fixed id and key with the caller's label, and logs each bind() and
 * addToDialog() call in calls_, in the order they came.
 */
#include "host/document/stand_in_toggle_widget.h"

#include "frame/iptr.h"
#include "frame/lum_wstring.h"
#include "frame/query_context.h"
#include "host_api/idata_store.h"
#include "host_api/igui_dialog_builder.h"

bool StandInToggleWidget::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxToggleWidget*>(this),
                              INaxToggleWidget::kInterfaceName);
}

INaxUnknown* StandInToggleWidget::create(void** iface) {
    auto* widget = new StandInToggleWidget;
    *iface = static_cast<INaxToggleWidget*>(widget);
    return widget;
}

void StandInToggleWidget::bind(const LumCString& key) {
    // A std::string must not be built from a null pointer, so a key without text is stored as an
    // empty one.
    key_ = key.c_str() ? key.c_str() : "";
    calls_.push_back("toggle bind " + key_);
}

void StandInToggleWidget::addToDialog(IGuiDialogBuilder* builder, const LumWString& label) {
    // Logged before the null test, so a call without a builder still leaves its entry though no
    // box is added.
    calls_.push_back(std::string("toggle added ") + label.utf8());
    if (!builder) return;
    builder->addCheckBox({LumCString::borrowed(kToggleKey), kToggleId}, label);
    SPtr<IDataStore> settings;
    bool found = false;
    const bool on = settings && !key_.empty() && settings->getBool(key_.c_str(), &found);
    builder->setBool(kToggleId, found && on);
}
