#pragma once
// INaxSubObjectMgr: what every sub-object manager of a document object
// answers, whatever its kind: a walk over its sub-objects, whether it holds
// any, and dropping them all. A document object has at most one manager of
// each kind (INaxDocObject::hasSubObjectMgr, subObjectMgr); the kinds are
// the identifiers of sub_object_kinds.h. Each manager also answers the part
// of its kind (INaxDatumSubObjectMgr, INaxFeatureSubObjectMgr,
// INaxCSysSubObjectMgr), which the kind's sub-objects move to.
//
// Operations in slot order.

#include "frame/nax_object.h"

class INaxSubObjectIter;

class INaxSubObjectMgr : public virtual INaxUnknown {
public:
    static constexpr const char kInterfaceName[] = "INaxSubObjectMgr";

    // slot 0: A new iterator over the sub-objects held now, reference count
    // 0: the caller adds the first reference and owns it.
    virtual INaxSubObjectIter* iterator() = 0;
    // slot 1: Whether the manager holds no sub-object.
    virtual bool isEmpty() = 0;
    // slot 2: Drops every sub-object (a sub-object a caller still holds a
    // reference to lives on, belonging to no manager).
    virtual void clear() = 0;
};
