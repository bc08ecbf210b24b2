#include "host/grid/stand_in_scan_object.h"

#include "frame/host_hook.h"
#include "frame/lum_wstring.h"
#include "host/grid/scan_history_state.h"

namespace {

constexpr char kSource[] = "standinscanobject";

int membersOf(const BitVector* set) {
    return set ? set->getNumSet() : -1;
}

}  // namespace

StandInScanObject::StandInScanObject(StandInScan* scan) : data_(scan) {
    if (!data_) {
        data_ = new StandInScan;
        data_->setScanType(IScan::kAlongDirection);
    }
}

StandInScanObject::~StandInScanObject() {
    // Items may hold the scan's contents: they go first.
    history_.clear();
}

bool StandInScanObject::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxScan*>(this),
                              INaxScan::kInterfaceName);
}

INaxUnknown* StandInScanObject::create(void** iface) {
    auto* object = new StandInScanObject;
    *iface = static_cast<INaxScan*>(object);
    return object;
}

INaxUnknown* StandInScanObject::processingRecord() {
    naxAssert("not implemented", kSource, __LINE__);
    return nullptr;
}

INaxUnknown* StandInScanObject::scanData() {
    return static_cast<IScan*>(data_.get());
}

void StandInScanObject::exchangeData(INaxUnknown*&) {
    naxAssert("not implemented", kSource, __LINE__);
}

IHistoryItem* StandInScanObject::createHistoryState(int parts) {
    if (parts != 1) return nullptr;
    return new ScanHistoryState(data_.get());
}

void StandInScanObject::finishFill() {
    naxAssert("not implemented", kSource, __LINE__);
}

void StandInScanObject::refreshSelection() {
    data_->selection()->operator&=(*data_->validPoints());
    notices_.push_back({ScanNotice::RefreshSelection});
}

void StandInScanObject::notifyChanged(int a, int b, BitVector* changed) {
    notices_.push_back({ScanNotice::NotifyChanged, a, b, membersOf(changed)});
}

BitVector* StandInScanObject::workingPoints() {
    naxAssert("not implemented", kSource, __LINE__);
    return nullptr;
}

BitVector* StandInScanObject::fixedPoints() {
    naxAssert("not implemented", kSource, __LINE__);
    return nullptr;
}

BitVector* StandInScanObject::activePoints() {
    naxAssert("not implemented", kSource, __LINE__);
    return nullptr;
}

void StandInScanObject::setSelection(const BitVector& selection) {
    BitVector* own = data_->selection();
    if (&selection != own) *own = selection;
    *own &= *data_->dataPoints();
}

void StandInScanObject::selectAll() {
    *data_->selection() = *data_->dataPoints();
}

void StandInScanObject::markFiltered(BitVector* points, int value) {
    filtered_ = points ? points->getNumSet() : 0;
    notices_.push_back({ScanNotice::MarkFiltered, value, 0, membersOf(points)});
}

bool StandInScanObject::bounds(Box3&, int) {
    naxAssert("not implemented", kSource, __LINE__);
    return false;
}

void StandInScanObject::resampled(int) {
    naxAssert("not implemented", kSource, __LINE__);
}

bool StandInScanObject::hasSourceFile() {
    naxAssert("not implemented", kSource, __LINE__);
    return false;
}

LumWString StandInScanObject::sourceFile() {
    naxAssert("not implemented", kSource, __LINE__);
    return LumWString();
}

void StandInScanObject::prepareReload() {
    naxAssert("not implemented", kSource, __LINE__);
}

void StandInScanObject::selectionReleased() {
    naxAssert("not implemented", kSource, __LINE__);
}

void StandInScanObject::applySampling(BitVector*) {
    naxAssert("not implemented", kSource, __LINE__);
}

int StandInScanObject::extraPointSets(void*) {
    naxAssert("not implemented", kSource, __LINE__);
    return 0;
}

void StandInScanObject::removeSelected(int flag) {
    BitVector selected(*data_->selection());
    removePoints(&selected, flag);
}

void StandInScanObject::removePoints(BitVector* points, int flag) {
    if (isRecordingHistory()) addHistoryItem(createHistoryState(1));
    if (points) data_->markPoints(*points, flag, nullptr);
}

void StandInScanObject::update(int a, int, int) {
    if (a == 1 && dataJustSet_) data_->makeAllValid();
    dataJustSet_ = false;
    data_->update();
}

bool StandInScanObject::setData(RealPArray* points, INaxGridArray* grid, int) {
    if (!data_->setData(points, grid)) return false;
    dataJustSet_ = true;
    return true;
}

bool StandInScanObject::setViewDirection(const NaxVector& direction) {
    return data_->setDirection(direction);
}
