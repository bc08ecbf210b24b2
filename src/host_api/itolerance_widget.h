#pragma once
// IToleranceWidget: the host's tolerance controls that a command places in
// its dialog: a tolerance map and a colour count, edited in the host's
// editor (its "Editor" push button), handed to the colour spectrum.
//
// Operations in slot order.

#include "frame/nax_object.h"

class IGuiDialogBuilder;
class IGuiReceiver;
class INaxSpectrumData;
class LumWString;
class ToleranceMap;

class IToleranceWidget : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "IToleranceWidget";
    // The id of the widget's push button.
    static constexpr int kEditorButton = 4;

    // slot 0: The command that receives the widget's events, the id of its
    // push button and a style code.
    virtual void bindReceiver(IGuiReceiver* receiver, int buttonId, int style) = 0;
    // slot 1: Places the widget's controls in the dialog being built (among
    // them the push button "Editor").
    virtual void addToDialog(IGuiDialogBuilder* builder, int a, int b, int c) = 0;
    // slot 2: Back to its defaults.
    virtual void reset() = 0;
    // slot 3: The title and the spectrum the widget starts from (its map and
    // colour count are taken).
    virtual void setup(const LumWString& title, INaxSpectrumData* spectrum) = 0;
    // slots 4, 5: Display styles of the widget.
    virtual void setStyleA(int style) = 0;
    virtual void setStyleB(int style) = 0;
    // slot 6: Shows or hides the widget's controls.
    virtual void setShown(bool shown) = 0;
    // slot 7: Gives the spectrum the widget's map and colour count.
    virtual void copyInto(INaxSpectrumData* spectrum) = 0;
    // slots 8, 9: The map and colour count held.
    virtual const ToleranceMap& toleranceMap() const = 0;
    virtual int colorCount() const = 0;
    // slot 10: Hands the spectrum to the views.
    virtual void applySpectrum(int a, INaxSpectrumData* spectrum, int b) = 0;
    // slot 11: Closes the editor and the widget's display.
    virtual void close(int flag) = 0;
    // slot 12: Opens the editor: 1 when the user accepted a new map, else
    // 0.
    virtual int openEditor() = 0;
};
