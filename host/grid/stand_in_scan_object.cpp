#include "host/grid/stand_in_scan_object.h"

#include "frame/host_hook.h"
#include "frame/lum_wstring.h"
#include "host/grid/scan_history_state.h"
#include "host/grid/stand_in_processing_record.h"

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
    return static_cast<INaxProcessingRecord*>(data_->processingRecord());
}

INaxUnknown* StandInScanObject::scanData() {
    return static_cast<IScan*>(data_.get());
}

void StandInScanObject::exchangeData(INaxUnknown*& data) {
    void* found = nullptr;
    if (!data || !data->queryInterface(StandInScan::kClassName, &found, false) || !found) return;
    auto* incoming = static_cast<StandInScan*>(found);
    IPtr<StandInScan> previous(data_);
    data_ = incoming;
    // The scan took the caller's reference.
    static_cast<INaxUnknown*>(static_cast<IScan*>(incoming))->release();
    samplings_.clear();
    // The caller receives the previous data object with a reference.
    INaxUnknown* old = static_cast<IScan*>(previous.get());
    old->addRef();
    data = old;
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
    naxAssert("not implemented", kSource, __LINE__);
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
    data_->takeResampling();
    samplings_.clear();
    notices_.push_back({ScanNotice::NotifyChanged, 1, 1, -1});
}

bool StandInScanObject::hasSourceFile() {
    return !sourceFile_.isEmpty();
}

LumWString StandInScanObject::sourceFile() {
    return LumWString::copyOf(sourceFile_.text());
}

void StandInScanObject::prepareReload() {
    samplings_.clear();
}

void StandInScanObject::setSourceFile(const LumWString& path, int fullPointCount) {
    sourceFile_ = LumWString::copyOf(path.text());
    fullPointCount_ = fullPointCount;
}

void StandInScanObject::selectionReleased() {
    naxAssert("not implemented", kSource, __LINE__);
}

void StandInScanObject::applySampling(BitVector* kept) {
    if (!kept) return;
    data_->takeSampling(*kept);
    // The sampler's tool recorded its step just before: that step takes
    // the sampling back.
    if (history_.undoCount() > 0) samplings_.push_back(history_.undoCount());
}

void StandInScanObject::resetSampling() {
    if (samplings_.empty()) return;
    const int step = samplings_.back();
    samplings_.pop_back();
    // Only while the sampling's step is still the newest done one.
    if (history_.undoCount() == step) history_.dropLast();
}

int StandInScanObject::parameter(int k) {
    return k == 0 || k == 1 ? display_[k] : 0;
}

void StandInScanObject::setParameter(int k, int value) {
    if (k == 0 || k == 1) display_[k] = value;
}

void StandInScanObject::refreshDisplay(int flag) {
    notices_.push_back({ScanNotice::RefreshDisplay, flag});
}

INaxScanSettings StandInScanObject::settings() {
    INaxScanSettings out;
    out.fullPointCount = hasSourceFile() ? fullPointCount_ : data_->dataCount();
    const ProcessingValues& record = data_->processingRecord()->values();
    out.sampling = record.stepFactor;
    out.holeFilling = record.holeSize;
    out.noiseReductionFirst = record.smoothingSize;
    out.noiseReductionSecond = record.smoothingType;
    return out;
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
