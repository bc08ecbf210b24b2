#pragma once
// The stand-in host's sub-objects and their managers. Every document object
// has one manager of each kind (datum, feature, coordinate system; see
// sub_object_kinds.h). A sub-object (StandInSubObject) has a name and a
// place (a transform from its own frame into its object's coordinates);
// `transform` composes onto that place and `moveTo` re-parents it to another
// manager of its kind. A manager holds its sub-objects with one reference
// each, in the order they joined; its iterator walks a copy of that list, so
// sub-objects may move or be cleared during a walk. A coordinate-system
// manager may have one of its sub-objects active (setActive); a
// coordinate system's frame is its place. Files give no
// sub-objects: tests and callers attach them (StandInSubObjectMgr::add).
// A coordinate-system manager may also be given its object's own frame
// (setOwnFrame: a scan's scanner frame), which it answers as the active
// coordinate system while it holds none of its own; that system is derived
// afresh at every ask and held in no list, so nothing walks, moves, records
// or saves it.
//
// A sub-object is drawn (isShown) from the start; a datum manager's
// detachAll takes its datums out of the graphics document while their
// object is out of it, attachAll brings them back, and a sub-object that
// joins another manager (add, moveTo) is drawn with that manager's object. The
// document's undo steps note and put back each manager's list (held) and
// each sub-object's place and display (sub_object_record.h).

#include <functional>
#include <string>
#include <vector>

#include "frame/iptr.h"
#include "frame/nax_id.h"
#include "geometry/matrix4.h"
#include "host_api/inax_csys_sub_object.h"
#include "host_api/inax_datum_sub_object.h"
#include "host_api/inax_feature_sub_object.h"
#include "host_api/inax_sub_object.h"
#include "host_api/inax_sub_object_iter.h"
#include "host_api/inax_sub_object_mgr.h"

class StandInSubObjectMgr;

class StandInSubObject : public virtual INaxSubObject,
                         public virtual INaxDatumSubObject,
                         public virtual INaxFeatureSubObject,
                         public virtual INaxCSysSubObject {
public:
    static constexpr const char kClassName[] = "StandInSubObject";

    // A sub-object of the kind, at the place given, in no manager yet.
    StandInSubObject(const NaxID& kind, std::string name, const Matrix4& place = Matrix4());

    // Answers INaxSubObject and the part of its own kind only.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    void transform(const Matrix4& m) override { place_ = m * place_; }
    bool moveTo(INaxDatumSubObjectMgr* manager) override;
    bool moveTo(INaxFeatureSubObjectMgr* manager, int flag) override;
    bool moveTo(INaxCSysSubObjectMgr* manager) override;
    // Its place (always known).
    bool coordinateFrame(Matrix4& out) override {
        out = place_;
        return true;
    }

    const NaxID& kind() const { return kind_; }
    const std::string& name() const { return name_; }
    const Matrix4& place() const { return place_; }
    void setPlace(const Matrix4& place) { place_ = place; }
    // Whether the graphics document draws it.
    bool isShown() const { return shown_; }
    void setShown(bool shown) { shown_ = shown; }
    // The manager holding it, or null.
    StandInSubObjectMgr* owner() const { return owner_; }

private:
    friend class StandInSubObjectMgr;
    bool moveToManager(INaxUnknown* manager);

    NaxID kind_;
    std::string name_;
    Matrix4 place_;
    bool shown_ = true;
    StandInSubObjectMgr* owner_ = nullptr;
};

class StandInSubObjectMgr : public virtual INaxSubObjectMgr,
                            public virtual INaxDatumSubObjectMgr,
                            public virtual INaxFeatureSubObjectMgr,
                            public virtual INaxCSysSubObjectMgr {
public:
    static constexpr const char kClassName[] = "StandInSubObjectMgr";

    // What a manager holds: its sub-objects in order and the active one.
    struct Held {
        std::vector<IPtr<StandInSubObject>> items;
        StandInSubObject* active = nullptr;
        bool operator==(const Held& o) const;
    };

    explicit StandInSubObjectMgr(const NaxID& kind) : kind_(kind) {}
    ~StandInSubObjectMgr() override;

    // Answers INaxSubObjectMgr and the manager part of its own kind only.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    INaxSubObjectIter* iterator() override;
    bool isEmpty() override { return items_.empty(); }
    void clear() override;
    // The sub-object made active (setActive) while the manager holds it;
    // with no sub-object held, the object's own frame when it has one
    // (setOwnFrame), as a coordinate system "Own frame" placed there now.
    INaxCSysSubObject* activeCSys() override;
    // Where the object's own frame lies, in its own coordinates (false:
    // none now); an empty function: none at all.
    void setOwnFrame(std::function<bool(Matrix4&)> frame) { ownFrame_ = std::move(frame); }
    // Makes a held sub-object the active one (null: none); false for one
    // the manager does not hold.
    bool setActive(StandInSubObject* item);
    // Datums: none drawn (detachAll) or all drawn again (attachAll); the
    // list stays as it is.
    void detachAll() override;
    void attachAll() override;

    // What it holds now, and holding exactly that again: the sub-objects
    // listed belong to this manager (taken from whichever held them), the
    // ones it held besides belong to none unless another manager took them
    // meanwhile.
    Held held() const { return {items_, active_}; }
    void restore(const Held& held);

    // Takes the sub-object in (it leaves its former manager) and draws it
    // with this manager's object; false for one of another kind.
    bool add(StandInSubObject* item);
    const NaxID& kind() const { return kind_; }
    const std::vector<IPtr<StandInSubObject>>& items() const { return items_; }

private:
    friend class StandInSubObject;
    // Drops the sub-object from the list (it belongs to no manager then).
    void take(StandInSubObject* item);

    NaxID kind_;
    std::vector<IPtr<StandInSubObject>> items_;
    StandInSubObject* active_ = nullptr;  // one of items_, or null
    std::function<bool(Matrix4&)> ownFrame_;
    IPtr<StandInSubObject> ownSystem_;  // what activeCSys answered for it last
};
