#pragma once
// What the grid tools share: binding to a host scan (INaxScan) and its undo
// step.
//
// Every scan-bound tool's attach starts the same way: a tool already bound
// refuses (false); a null object, one that does not answer "INaxScan", or a
// scan without a data object is refused; otherwise the tool keeps the scan
// (borrowed: no reference added, never released). Tools that hold an
// algorithm make it by interface name and bind it to the scan's data object
// (IScan) with its setScan; every later operation tests that both the scan
// and the algorithm are there.

class INaxScan;
class INaxUnknown;
class IScan;

// The scan an attach binds (see above): the object's "INaxScan" part; null
// when `held` is set or the object is refused.
INaxScan* scanToAttach(const INaxScan* held, INaxUnknown* object);

// The scan's data object as the grid algorithms take it; null without data.
IScan* scanDataOf(INaxScan* scan);

// The undo step of a tool's changes: when the scan records history, a new
// snapshot of the scan (createHistoryState (1)) handed to its history.
// False when nothing was recorded.
bool recordScanHistory(INaxScan* scan);

// The attach of the tools that change a scan's grid at once (the sampler,
// the subdivider): the scan to attach with its data brought up to date
// (IScan::update) and its undo step recorded. Null when refused.
INaxScan* attachForGridChange(const INaxScan* held, INaxUnknown* object);
