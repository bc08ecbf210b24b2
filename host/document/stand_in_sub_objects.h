#pragma once
// The stand-in host's sub-objects and their managers. Every document object
// has one manager of each kind (datum, feature, coordinate system; see
// sub_object_kinds.h). A sub-object (StandInSubObject) has a name and a
// place (a transform from its own frame into its object's coordinates);
// `transform` composes onto that place and `moveTo` re-parents it to another
// manager of its kind. A manager holds its sub-objects with one reference
// each, in the order they joined; its iterator walks a copy of that list, so
// sub-objects may move or be cleared during a walk. Files give no
// sub-objects: tests and callers attach them (StandInSubObjectMgr::add).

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

    const NaxID& kind() const { return kind_; }
    const std::string& name() const { return name_; }
    const Matrix4& place() const { return place_; }
    // The manager holding it, or null.
    StandInSubObjectMgr* owner() const { return owner_; }

private:
    friend class StandInSubObjectMgr;
    bool moveToManager(INaxUnknown* manager);

    NaxID kind_;
    std::string name_;
    Matrix4 place_;
    StandInSubObjectMgr* owner_ = nullptr;
};

class StandInSubObjectMgr : public virtual INaxSubObjectMgr,
                            public virtual INaxDatumSubObjectMgr,
                            public virtual INaxFeatureSubObjectMgr,
                            public virtual INaxCSysSubObjectMgr {
public:
    static constexpr const char kClassName[] = "StandInSubObjectMgr";

    explicit StandInSubObjectMgr(const NaxID& kind) : kind_(kind) {}
    ~StandInSubObjectMgr() override;

    // Answers INaxSubObjectMgr and the manager part of its own kind only.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    INaxSubObjectIter* iterator() override;
    bool isEmpty() override { return items_.empty(); }
    void clear() override;

    // Takes the sub-object in (it leaves its former manager); false for one
    // of another kind.
    bool add(StandInSubObject* item);
    const NaxID& kind() const { return kind_; }
    const std::vector<IPtr<StandInSubObject>>& items() const { return items_; }

private:
    friend class StandInSubObject;
    // Drops the sub-object from the list (it belongs to no manager then).
    void take(StandInSubObject* item);

    NaxID kind_;
    std::vector<IPtr<StandInSubObject>> items_;
};
