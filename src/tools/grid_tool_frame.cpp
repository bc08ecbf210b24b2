/*
 * Gives the grid tools a borrowed scan pointer and prepares a scan for undoable changes. The
 * helpers accept null, so a refusal in the first step carries through to the end.
 */
#include "tools/grid_tool_frame.h"

#include "frame/iptr.h"
#include "host_api/ihistory_item.h"
#include "host_api/inax_scan.h"
#include "host_api/iscan.h"

INaxScan* scanToAttach(const INaxScan* held, INaxUnknown* object) {
    if (held || !object) return nullptr;
    INaxScan* scan = QueryCast<INaxScan>(object).get();
    return scan && scan->scanData() ? scan : nullptr;
}

IScan* scanDataOf(INaxScan* scan) {
    return scan ? QueryCast<IScan>(scan->scanData()).get() : nullptr;
}

bool recordScanHistory(INaxScan* scan) {
    if (!scan || !scan->isRecordingHistory()) return false;
    // The history takes a reference of its own; ours goes at the end.
    IPtr<IHistoryItem> state(scan->createHistoryState(1));
    return state && scan->addHistoryItem(state.get());
}

INaxScan* attachForGridChange(const INaxScan* held, INaxUnknown* object) {
    INaxScan* scan = scanToAttach(held, object);
    IScan* data = scanDataOf(scan);
    if (!data) return nullptr;
    // The update comes before the snapshot so that the undo step holds current data; a scan that
    // records no history is still attached.
    data->update();
    recordScanHistory(scan);
    return scan;
}
