#pragma once
// The stand-in host's file dialogs ("IGuiUtil"). No user sits in front of
// them: the save dialog keeps a non-empty name it is given (the name a
// script passed), otherwise it answers the proposed path, as a user who
// clicks Save at once would. A test can make it answer cancel. Every
// dialog's proposal and filter are recorded.

#include <string>
#include <vector>

#include "host_api/igui_util.h"

class StandInGuiUtil : public virtual IGuiUtil {
public:
    static constexpr const char kClassName[] = "StandInGuiUtil";

    struct SaveDialog {
        std::string proposed;  // UTF-8, the module's form
        std::string filter;
    };

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    bool saveFileDialog(LumWString& path, int* filterIndex, const LumWString& proposed,
                        const LumWString& filter) override;

    // Every later dialog is cancelled (true) or answered (false).
    void setCancel(bool cancel) { cancel_ = cancel; }
    const std::vector<SaveDialog>& saveDialogs() const { return saveDialogs_; }

private:
    bool cancel_ = false;
    std::vector<SaveDialog> saveDialogs_;
};
