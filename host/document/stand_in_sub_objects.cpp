/*
 * Keeps two records in step: a manager's counted list items_ and each sub-object's plain back
 * pointer owner_. A move by moveTo() ends in add(), which checks the kind, has the former owner
 * take() the sub-object out of its list and then enters it in its own; clear() and restore() also
 * update both sides. Queries by interface name depend on kind_, so one class can serve three
 * kinds. activeCSys() looks in the list first and turns to ownFrame_ only when the list is empty.
 */
#include "host/document/stand_in_sub_objects.h"

#include <algorithm>
#include <utility>

#include "frame/query_context.h"
#include "host_api/sub_object_kinds.h"

namespace {

// A walk over a copy of a manager's list.
class StandInSubObjectIter : public virtual INaxSubObjectIter {
public:
    static constexpr const char kClassName[] = "StandInSubObjectIter";

    explicit StandInSubObjectIter(std::vector<IPtr<StandInSubObject>> items)
        : items_(std::move(items)) {}

    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, kClassName) ||
               matchInterfaceName(name, context, static_cast<INaxSubObjectIter*>(this),
                                  INaxSubObjectIter::kInterfaceName);
    }
    const char* className() const override { return kClassName; }

    void first() override { at_ = 0; }
    bool atEnd() override { return at_ >= items_.size(); }
    void next() override {
        if (at_ < items_.size()) ++at_;
    }
    // Past the end, or on an empty list, this gives null, and next() stops at the size, so extra
    // calls do no harm.
    INaxSubObject* current() override {
        return at_ < items_.size() ? static_cast<INaxSubObject*>(items_[at_].get()) : nullptr;
    }

private:
    // These references keep the sub-objects alive for the walk even if the manager drops them
    // meanwhile.
    std::vector<IPtr<StandInSubObject>> items_;
    size_t at_ = 0;
};

const char* managerPartName(const NaxID& kind) {
    if (kind == datumSubObjectKind()) return INaxDatumSubObjectMgr::kInterfaceName;
    if (kind == featureSubObjectKind()) return INaxFeatureSubObjectMgr::kInterfaceName;
    if (kind == csysSubObjectKind()) return INaxCSysSubObjectMgr::kInterfaceName;
    return "";
}

}  // namespace

StandInSubObject::StandInSubObject(const NaxID& kind, std::string name, const Matrix4& place)
    : kind_(kind), name_(std::move(name)), place_(place) {}

// The class inherits all three kind interfaces, so a C++ cast would succeed for each; the kind_
// tests are what hide the two that do not apply.
bool StandInSubObject::queryInterface(const char* name, void* context, bool) {
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxSubObject*>(this),
                              INaxSubObject::kInterfaceName) ||
           (kind_ == datumSubObjectKind() &&
            matchInterfaceName(name, context, static_cast<INaxDatumSubObject*>(this),
                               INaxDatumSubObject::kInterfaceName)) ||
           (kind_ == featureSubObjectKind() &&
            matchInterfaceName(name, context, static_cast<INaxFeatureSubObject*>(this),
                               INaxFeatureSubObject::kInterfaceName)) ||
           (kind_ == csysSubObjectKind() &&
            matchInterfaceName(name, context, static_cast<INaxCSysSubObject*>(this),
                               INaxCSysSubObject::kInterfaceName));
}

// The cast gives null for a null manager or one of another class, and the move is then refused
// with nothing changed.
bool StandInSubObject::moveToManager(INaxUnknown* manager) {
    auto* target = dynamic_cast<StandInSubObjectMgr*>(manager);
    return target && target->kind() == kind_ && target->add(this);
}

bool StandInSubObject::moveTo(INaxDatumSubObjectMgr* manager) {
    return moveToManager(manager);
}

bool StandInSubObject::moveTo(INaxFeatureSubObjectMgr* manager, int) {
    return moveToManager(manager);
}

bool StandInSubObject::moveTo(INaxCSysSubObjectMgr* manager) {
    return moveToManager(manager);
}

StandInSubObjectMgr::~StandInSubObjectMgr() {
    // Sub-objects that others still reference outlive the manager, so their owner_ must be nulled
    // before it goes.
    clear();
}

bool StandInSubObjectMgr::queryInterface(const char* name, void* context, bool) {
    // The comparisons below are of addresses, not text: they hold because managerPartName returns
    // the interface's own name constant.
    const char* part = managerPartName(kind_);
    return queryInterfaceClass(name, context, this, kClassName) ||
           matchInterfaceName(name, context, static_cast<INaxSubObjectMgr*>(this),
                              INaxSubObjectMgr::kInterfaceName) ||
           (part == INaxDatumSubObjectMgr::kInterfaceName &&
            matchInterfaceName(name, context, static_cast<INaxDatumSubObjectMgr*>(this), part)) ||
           (part == INaxFeatureSubObjectMgr::kInterfaceName &&
            matchInterfaceName(name, context, static_cast<INaxFeatureSubObjectMgr*>(this), part)) ||
           (part == INaxCSysSubObjectMgr::kInterfaceName &&
            matchInterfaceName(name, context, static_cast<INaxCSysSubObjectMgr*>(this), part));
}

INaxSubObjectIter* StandInSubObjectMgr::iterator() {
    return new StandInSubObjectIter(items_);
}

void StandInSubObjectMgr::clear() {
    for (IPtr<StandInSubObject>& item : items_)
        item->owner_ = nullptr;
    items_.clear();
}

bool StandInSubObjectMgr::add(StandInSubObject* item) {
    if (!item || !(item->kind() == kind_)) return false;
    // Adding a sub-object again changes nothing: it keeps its position in the list and its shown_
    // state.
    if (item->owner_ == this) return true;
    IPtr<StandInSubObject> keep(item);  // the old manager may hold the last reference
    if (item->owner_) item->owner_->take(item);
    items_.push_back(keep);
    item->owner_ = this;
    item->shown_ = true;
    return true;
}

// The caller must hold a reference of its own, as add() and restore() do: the erase may release
// the manager's, and the sub-object is still written to afterwards.
void StandInSubObjectMgr::take(StandInSubObject* item) {
    auto at = std::find_if(items_.begin(), items_.end(),
                           [item](const IPtr<StandInSubObject>& p) { return p.get() == item; });
    if (at != items_.end()) items_.erase(at);
    item->owner_ = nullptr;
}

INaxCSysSubObject* StandInSubObjectMgr::activeCSys() {
    // active_ holds no reference, so it is looked up among the held pointers before use; one that
    // has left the list is not answered.
    for (const IPtr<StandInSubObject>& item : items_)
        if (item.get() == active_) return static_cast<INaxCSysSubObject*>(active_);
    Matrix4 frame;
    // One held sub-object, even if not active, is enough to rule out the own frame: the answer is
    // then null.
    if (!items_.empty() || !ownFrame_ || !ownFrame_(frame)) return nullptr;
    // A system another manager took in (moveTo) is its own from then on.
    if (!ownSystem_ || ownSystem_->owner()) ownSystem_ = new StandInSubObject(kind_, "Own frame");
    ownSystem_->setPlace(frame);
    return static_cast<INaxCSysSubObject*>(ownSystem_.get());
}

bool StandInSubObjectMgr::setActive(StandInSubObject* item) {
    if (item && item->owner() != this) return false;
    active_ = item;
    return true;
}

void StandInSubObjectMgr::detachAll() {
    // Only sub-objects held now are hidden; one that add() takes in later is shown at once.
    for (IPtr<StandInSubObject>& item : items_)
        item->shown_ = false;
}

void StandInSubObjectMgr::attachAll() {
    for (IPtr<StandInSubObject>& item : items_)
        item->shown_ = true;
}

// Compares identity and order, not names or places: {A, B} differs from {B, A}, and a sub-object
// that was only moved in space still counts as equal.
bool StandInSubObjectMgr::Held::operator==(const Held& o) const {
    if (active != o.active || items.size() != o.items.size()) return false;
    for (size_t k = 0; k < items.size(); ++k)
        if (items[k].get() != o.items[k].get()) return false;
    return true;
}

// Ownership is first cleared for the present list, then set for the noted one. Holding {A, B} and
// restoring {B, C} with C in another manager leaves A without an owner, keeps B and takes C from
// that manager. The shown_ flags are not touched.
void StandInSubObjectMgr::restore(const Held& held) {
    for (IPtr<StandInSubObject>& item : items_)
        if (item->owner_ == this) item->owner_ = nullptr;
    // This copy keeps each sub-object alive while take() removes it from another manager's list.
    std::vector<IPtr<StandInSubObject>> items = held.items;
    for (IPtr<StandInSubObject>& item : items) {
        if (item->owner_ && item->owner_ != this) item->owner_->take(item.get());
        item->owner_ = this;
    }
    items_ = std::move(items);
    active_ = held.active;
}
