/*
 * Turns a choice in a list box into a bit vector of points to keep, then erases the rest. start
 * lists the clusters in use and copies the current selection; each list change runs collect, which
 * translates list positions into group numbers and unites their members, and showChosen writes
 * that result over the selection as a preview. ok and cancel both put the copied selection back,
 * and ok then records undo, removes the other groups and erases. The copy lives from start until
 * finish.
 */
#include "commands/gen_crop_components_cmd.h"

#include "commands/command_frame.h"
#include "data/arrays/value_array.h"
#include "data/points/real_p_array.h"
#include "frame/lum_cstring.h"
#include "frame/nax_object.h"
#include "host_api/icomponent_command_container_int.h"
#include "host_api/icomponent_command_state.h"
#include "host_api/igui_dialog_builder.h"
#include "host_api/igui_simple_dlg.h"
#include "host_api/inax_doc_object.h"
#include "host_api/inax_point_groups.h"
#include "host_api/inax_points.h"
#include "runtime/iter_stack.h"
#include "tools/ipoint_eraser.h"
#include "tools/point_tool_frame.h"

namespace {

// Undo steps of OK: the bit vectors and the groups; every part when the
// eraser compacts the object (more than a quarter of its points deleted).
constexpr int kBitsAndGroups = 33;
constexpr int kEverything = 127;

INaxPoints* pointsOf(CompBaseCmdInt& command) {
    return iNaxPoints(command.object(1));
}

}  // namespace

GenCropComponentsCmd::GenCropComponentsCmd() {
    setText(translated("Crop Components"));
}

GenCropComponentsCmd::~GenCropComponentsCmd() = default;

bool GenCropComponentsCmd::isEnabled(IComponentCommandState* state) {
    return state && !state->flag("inCommand") && state->flag("singleObjectActive") &&
           state->activeTypeIs("Point");
}

void GenCropComponentsCmd::buildDialog(IGuiDialogBuilder* builder) {
    if (!builder) return;
    builder->beginGroup(1, translated("Clusters"), 1);
    builder->addListBox({LumCString::borrowed("ListBox"), kList}, 15, 15, 0, 0, 1);
    builder->endGroup();
    // Apply is hidden because choosing in the list already updates the preview and apply itself is
    // empty.
    builder->showControl(kApplyButtonId, false);
}

bool GenCropComponentsCmd::start() {
    INaxPoints* points = pointsOf(*this);
    if (!object(1) || !points) return false;
    INaxPointGroups* clusters = points->pointGroups();
    ValueArray<LumWString> items(20);
    // Group numbers run from 1, list positions from 0, and unused groups are skipped. With groups
    // 1 to 3 and group 2 unused, position 0 is group 1 and position 1 is group 3.
    for (int i = 1; clusters && i <= clusters->count(); ++i)
        if (clusters->isUsed(i, points->deletedBits())) items.push(clusters->name(i));
    if (items.count() > 0) {
        if (IGuiDialogBuilder* d = dialog()) d->setListItems(kList, &items);
        // The copy must come before showChosen, which overwrites the selection bits.
        savedSelection_ = std::make_unique<BitVector>(*points->selectedBits());
        updateButton();
        showChosen();
        return true;
    }
    SPtr<IGuiSimpleDlg> messages;
    if (messages)
        messages->showMessage(IGuiSimpleDlg::kError, translated("Point Model has no clusters."),
                              LumWString::space(), 0, 0, 0);
    return false;
}

std::vector<int> GenCropComponentsCmd::chosen() {
    std::vector<int> positions;
    IGuiDialogBuilder* d = dialog();
    if (!d) return positions;
    IterStack<int> list;
    d->getListSelection(kList, &list);
    for (int i = 1; i <= list.count(); ++i)
        positions.push_back(list[i]);
    return positions;
}

BitVector GenCropComponentsCmd::collect(INaxPointGroups& clusters,
                                        const std::vector<int>& positions,
                                        std::vector<int>* unchosen) {
    BitVector keep;
    INaxPoints* points = pointsOf(*this);
    const BitVector* deleted = points ? points->deletedBits() : nullptr;
    size_t next = 0;
    int k = 0;
    for (int i = 1; i <= clusters.count(); ++i) {
        if (!clusters.isUsed(i, deleted)) continue;
        // k counts only the clusters in use, as the list in start does, and next moves on only at
        // a match, so positions must ascend. With groups 1, 3 and 4 in use and positions {1},
        // group 3 is kept while 1 and 4 go to unchosen.
        if (next < positions.size() && positions[next] == k) {
            keep |= *clusters.members(i);
            ++next;
        } else if (unchosen) {
            unchosen->push_back(i);
        }
        ++k;
    }
    return keep;
}

void GenCropComponentsCmd::showChosen() {
    INaxPoints* points = pointsOf(*this);
    if (!points || !points->pointGroups()) return;
    *points->selectedBits() = collect(*points->pointGroups(), chosen(), nullptr);
    points->selectionChanged();
    notifyModelChanged();
    requestRedraw(0);
}

void GenCropComponentsCmd::updateButton() {
    // An empty choice gives an empty keep mask, with which ok would erase every live point, so OK
    // is enabled only while something is chosen.
    if (IGuiDialogBuilder* d = dialog())
        d->setEnabled(kOkButton, !chosen().empty(), kAnyControlState);
}

void GenCropComponentsCmd::onListSelect(int, int, int) {
    showChosen();
    updateButton();
}

bool GenCropComponentsCmd::ok() {
    const std::vector<int> positions = chosen();
    INaxPoints* points = pointsOf(*this);
    if (!points || !points->pointGroups()) return false;
    INaxPointGroups& clusters = *points->pointGroups();
    // Done before the undo step is recorded, so that the step holds the user's selection and not
    // the preview.
    if (savedSelection_) *points->selectedBits() = *savedSelection_;
    std::vector<int> unchosen;
    BitVector keep = collect(clusters, positions, &unchosen);
    // One undo step for the whole crop, taken before anything changes: the
    // eraser records none of its own, and once it compacts the object (more
    // than a quarter of the points deleted) the bit vectors alone could not
    // bring the points back.
    if (points->historyEnabled()) {
        const BitVector live = livePoints(*points);
        BitVector erased(live);
        // Points already deleted are not in live, so the sum below counts no point twice.
        erased.andNot(keep);
        const int n = points->positions()->size();
        const int deletedAfter =
            points->deletedBits()->countBelow(n + 1) + erased.countBelow(n + 1);
        // With 1000 points and 100 deleted, erasing 150 more gives 4 x 250 = 1000, not above 1000,
        // so bits and groups suffice; erasing 151 gives 1004 and records everything.
        recordPointHistoryState(points, 4 * deletedAfter > n ? kEverything : kBitsAndGroups);
    }
    // Going from the highest number down keeps the numbers still to be removed valid even if a
    // removal renumbers the groups after it.
    for (auto i = unchosen.rbegin(); i != unchosen.rend(); ++i)
        clusters.removeGroup(*i);
    IPtr<IPointEraser> eraser = createByName<IPointEraser>();
    if (eraser && eraser->attach(points)) {
        eraser->setRecordHistory(false);
        eraser->erase(true, &keep);
    }
    if (INaxDocObject* object = this->object(1))
        object->invalidateItem(LumCString::borrowed("cluster"));
    endEdit(true);
    return true;
}

bool GenCropComponentsCmd::cancel() {
    INaxPoints* points = pointsOf(*this);
    // Without a saved copy, as after a start that found no clusters, the selection was never
    // replaced and stays untouched.
    if (points && savedSelection_) {
        *points->selectedBits() = *savedSelection_;
        points->selectionChanged();
    }
    return true;
}

void GenCropComponentsCmd::finish() {
    savedSelection_.reset();
}
