#pragma once
// The stand-in host's tolerance widget (IToleranceWidget): it keeps a
// tolerance map and a colour count (taken from the spectrum at setup, handed
// to it by copyInto), places its "Editor" push button in a command's
// dialog, and records what it is asked ("widget setup Compute Distance",
// "widget shown 1", ...). A terminal has no editor: openEditor answers 0.
// Every look-up of "IToleranceWidget" makes a new widget.

#include <string>
#include <vector>

#include "geometry/tolerance_map.h"
#include "host_api/itolerance_widget.h"

class RecordingToleranceWidget : public virtual IToleranceWidget {
public:
    static constexpr const char kClassName[] = "RecordingToleranceWidget";

    RecordingToleranceWidget();

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void bindReceiver(IGuiReceiver* receiver, int buttonId, int style) override;
    void addToDialog(IGuiDialogBuilder* builder, int a, int b, int c) override;
    void reset() override;
    void setup(const LumWString& title, INaxSpectrumData* spectrum) override;
    void setStyleA(int style) override;
    void setStyleB(int style) override;
    void setShown(bool shown) override;
    void copyInto(INaxSpectrumData* spectrum) override;
    const ToleranceMap& toleranceMap() const override { return map_; }
    int colorCount() const override { return colors_; }
    void applySpectrum(int a, INaxSpectrumData* spectrum, int b) override;
    void close(int flag) override;
    int openEditor() override;

    const std::vector<std::string>& calls() const { return calls_; }
    static INaxUnknown* create(void** iface);

private:
    ToleranceMap map_;
    int colors_ = 16;
    int buttonId_ = kEditorButton;
    std::vector<std::string> calls_;
};
