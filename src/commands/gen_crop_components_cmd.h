#pragma once
// GenCropComponentsCmd ("Crop Components"; no script form): keeps only some
// of the clusters (point groups) a point object carries. A list box shows
// the names of the clusters in use; the points of the chosen ones show as
// the selection while the user chooses; OK removes every other cluster in
// use and erases every point outside the chosen ones (IPointEraser), as one
// undo step of the object's history when that is on. Cancel puts the
// selection back.
//
// The command is not among the registered classes and answers no class
// name of its own (only "CompBaseCmdInt" and "IComponentCommand"), so no
// host menu and no script reaches it; a host that makes it itself drives
// it like any other command.
#include <memory>

#include "frame/comp_base_cmd_int.h"
#include "runtime/bit_vector.h"

class INaxPointGroups;

class GenCropComponentsCmd : public virtual CompBaseCmdInt {
public:
    // The list box, and the host's standard OK button it enables.
    static constexpr int kList = 0;
    static constexpr int kOkButton = -20000;

    GenCropComponentsCmd();
    ~GenCropComponentsCmd() override;

    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    bool start() override;
    bool ok() override;
    bool cancel() override;
    void finish() override;
    void apply() override {}
    void onListSelect(int id, int index, int flag) override;

private:
    // The chosen list positions (from 0, ascending).
    std::vector<int> chosen();
    // The points of the chosen clusters; with `unchosen`, the numbers of
    // the clusters in use that are not chosen, in order.
    BitVector collect(INaxPointGroups& clusters, const std::vector<int>& positions,
                      std::vector<int>* unchosen);
    void showChosen();
    void updateButton();

    std::unique_ptr<BitVector> savedSelection_;
};
