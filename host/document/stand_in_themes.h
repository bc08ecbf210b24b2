#pragma once
// The stand-in host's colour themes ("IGuiThemes"): one theme, whose
// colours are a table by name that starts with the host's defaults
// ("ColorUnselectedPoints" light grey (0.75, 0.75, 0.75, 1), "ColorSelectedPoints"
// red (1, 0, 0, 1)) and that a test may change.

#include <map>
#include <string>

#include "frame/iptr.h"
#include "geometry/lum_color.h"
#include "host_api/igui_themes.h"

class StandInTheme : public virtual IGuiTheme {
public:
    static constexpr const char kClassName[] = "StandInTheme";

    StandInTheme();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    LumColor color(const char* name) override;

    void setColor(const std::string& name, const LumColor& color) { colors_[name] = color; }

private:
    std::map<std::string, LumColor> colors_;
};

class StandInThemes : public virtual IGuiThemes {
public:
    static constexpr const char kClassName[] = "StandInThemes";

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    IGuiTheme* currentTheme() override { return theme_.get(); }
    StandInTheme& theme() { return *theme_; }

private:
    IPtr<StandInTheme> theme_{new StandInTheme};
};
