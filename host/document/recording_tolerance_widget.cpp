/*
 * Carries a tolerance map and a colour count from one spectrum to another: setup reads them,
 * copyInto writes them, and reset returns to the starting values. Binding, dialog placing and the
 * style calls leave both values alone, and every call that acts on the widget adds a line to
 * calls_.
 */
#include "host/document/recording_tolerance_widget.h"

#include "frame/lum_wstring.h"
#include "frame/query_context.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/inax_spectrum_data.h"

RecordingToleranceWidget::RecordingToleranceWidget() : map_(0.0, 0.0, 0.0, 1.0) {}

bool RecordingToleranceWidget::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<IToleranceWidget*>(this),
                              IToleranceWidget::kInterfaceName);
}

// The interface pointer goes out through a void*, so it is cast to IToleranceWidget first; with
// virtual bases its address may differ from the returned object's. No reference is added here.
INaxUnknown* RecordingToleranceWidget::create(void** iface) {
    auto* widget = new RecordingToleranceWidget();
    *iface = static_cast<IToleranceWidget*>(widget);
    return widget;
}

void RecordingToleranceWidget::bindReceiver(IGuiReceiver*, int buttonId, int style) {
    // addToDialog gives this id to the button, so bind before placing it; otherwise the button
    // gets the default kEditorButton.
    buttonId_ = buttonId;
    calls_.push_back("widget bind " + std::to_string(buttonId) + " " + std::to_string(style));
}

void RecordingToleranceWidget::addToDialog(IGuiDialogBuilder* builder, int, int, int) {
    calls_.push_back("widget addToDialog");
    if (builder)
        builder->addPushButton({LumCString::borrowed("Editor"), buttonId_},
                               LumWString::fromUtf8("Editor"), 0);
}

void RecordingToleranceWidget::reset() {
    // The same map and count a new widget starts with; the bound button id is kept.
    map_ = ToleranceMap(0.0, 0.0, 0.0, 1.0);
    colors_ = 16;
    calls_.push_back("widget reset");
}

void RecordingToleranceWidget::setup(const LumWString& title, INaxSpectrumData* spectrum) {
    // Without a spectrum the widget keeps the map and count it had, and the call is still
    // recorded.
    if (spectrum) {
        map_ = spectrum->toleranceMap();
        colors_ = spectrum->colorCount();
    }
    calls_.push_back(std::string("widget setup ") + title.utf8());
}

void RecordingToleranceWidget::setStyleA(int style) {
    calls_.push_back("widget styleA " + std::to_string(style));
}

void RecordingToleranceWidget::setStyleB(int style) {
    calls_.push_back("widget styleB " + std::to_string(style));
}

void RecordingToleranceWidget::setShown(bool shown) {
    calls_.push_back(std::string("widget shown ") + (shown ? "1" : "0"));
}

void RecordingToleranceWidget::copyInto(INaxSpectrumData* spectrum) {
    if (spectrum) {
        // Writes the widget's own values over the spectrum's; a null spectrum is only recorded.
        spectrum->setToleranceMap(map_);
        spectrum->setColorCount(colors_);
    }
    calls_.push_back("widget copyInto");
}

void RecordingToleranceWidget::applySpectrum(int, INaxSpectrumData*, int) {
    // Only recorded: the spectrum passed in is left unchanged, unlike in copyInto.
    calls_.push_back("widget applySpectrum");
}

void RecordingToleranceWidget::close(int) {
    calls_.push_back("widget close");
}

int RecordingToleranceWidget::openEditor() {
    calls_.push_back("widget openEditor");
    return 0;
}
