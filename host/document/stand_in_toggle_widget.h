#pragma once
// The stand-in host's toggle widget (INaxToggleWidget): a check box for one
// boolean setting of the settings store ("IDataStore"). addToDialog adds the
// box (id kToggleId, key kToggleKey) checked as the setting stands, and
// records what it was asked ("toggle bind <key>", "toggle added <label>").
// The settings it stands for are display settings (lighting), which a
// terminal run has none of: the box is shown, not written back. Every
// look-up of "INaxToggleWidget" makes a new widget.

#include <string>
#include <vector>

#include "frame/lum_cstring.h"
#include "host_api/inax_toggle_widget.h"

class StandInToggleWidget : public virtual INaxToggleWidget {
public:
    static constexpr const char kClassName[] = "StandInToggleWidget";
    static constexpr int kToggleId = 900;
    static constexpr const char kToggleKey[] = "Toggle";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void bind(const LumCString& key) override;
    void addToDialog(IGuiDialogBuilder* builder, const LumWString& label) override;

    const std::string& key() const { return key_; }
    const std::vector<std::string>& calls() const { return calls_; }
    static INaxUnknown* create(void** iface);

private:
    std::string key_;
    std::vector<std::string> calls_;
};
