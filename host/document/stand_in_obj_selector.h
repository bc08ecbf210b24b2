#pragma once
// The stand-in host's object selector (INaxObjSelector, a new one per
// look-up). addToDialog adds a drop-down list (id kTargetId, key
// kTargetKey, label "Target" unless one is given) whose items are the
// names of the objects offered; setFilter fills it with the document's
// objects that the filter accepts, in document order, and leaves nothing
// chosen. A user (or a `dialog` line, Target=<object name>) chooses one by
// name; selected answers it while it is still in the document and the
// filter still accepts it. The objects are the document's (StandInDoc).

#include <vector>

#include "frame/iptr.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/inax_obj_selector.h"

class StandInDoc;
class StandInDocObject;

class StandInObjSelector : public virtual INaxObjSelector {
public:
    static constexpr const char kClassName[] = "StandInObjSelector";
    static constexpr int kTargetId = 901;
    static constexpr const char kTargetKey[] = "Target";

    explicit StandInObjSelector(StandInDoc& doc) : doc_(doc) {}
    // The host's answer to a look-up (count 0, interface in *iface).
    static INaxUnknown* create(StandInDoc& doc, void** iface);

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void setReceiver(INaxUnknown* receiver, int) override { receiver_ = receiver; }
    bool setFilter(INaxObjFilter* filter) override;
    void addToDialog(IGuiDialogBuilder* builder, const LumWString& label) override;
    INaxDocObject* selected() override;
    void close() override;

    INaxUnknown* receiver() const { return receiver_; }
    // The objects offered, in the order of the list's items.
    const std::vector<StandInDocObject*>& offered() const { return offered_; }

private:
    bool stillThere(StandInDocObject* object) const;

    StandInDoc& doc_;
    INaxUnknown* receiver_ = nullptr;  // borrowed
    IPtr<INaxObjFilter> filter_;
    IPtr<IGuiDialogBuilder> dialog_;
    std::vector<StandInDocObject*> offered_;
};
