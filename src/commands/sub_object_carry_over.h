#pragma once
// The sub-objects (datums, features, coordinate systems) that document
// objects carry, as the commands that combine objects see them: each kind
// is held by one manager of the object (INaxDocObject::subObjectMgr), and
// combining scans moves them from the sources to the new object before the
// sources go.

#include <functional>

class INaxCSysSubObjectMgr;
class INaxDatumSubObjectMgr;
class INaxDocObject;
class INaxFeatureSubObjectMgr;
class INaxSubObject;
class INaxSubObjectMgr;
class NaxID;

// The object's datum manager, borrowed; null for a null object or one
// without a datum manager.
INaxDatumSubObjectMgr* datumSubObjectMgr(INaxDocObject* object);
// The object's feature manager, borrowed; null as above.
INaxFeatureSubObjectMgr* featureSubObjectMgr(INaxDocObject* object);
// The object's coordinate-system manager, borrowed; null as above.
INaxCSysSubObjectMgr* csysSubObjectMgr(INaxDocObject* object);
// The object's manager of a kind as INaxSubObjectMgr (its walk, test for
// empty, clear); null as above.
INaxSubObjectMgr* anySubObjectMgr(INaxDocObject* object, const NaxID& kind);

// Whether the object has a datum manager holding at least one datum; false
// for a null object.
bool hasDatums(INaxDocObject* object);
// Whether the object has a feature manager holding at least one feature;
// false for a null object.
bool hasFeatures(INaxDocObject* object);

// Hands every sub-object of the object's manager of that kind to `visit`,
// in the manager's order; none for a null object or one without such a
// manager. The walk goes over the sub-objects held when it began, so
// `visit` may move them.
void forEachSubObject(INaxDocObject* object, const NaxID& kind,
                      const std::function<void(INaxSubObject*)>& visit);
// Moves one sub-object of that kind into the target's manager of that kind
// (features with the flag 1); false when the target has no such manager or
// the sub-object is not of that kind.
bool moveSubObjectTo(INaxSubObject* item, const NaxID& kind, INaxDocObject* target);

// Moves every datum, feature and coordinate system of `source` into the
// managers of the same kinds of `target`, in each manager's order. A kind
// the source does not have, or the target has no manager for, moves
// nothing. Answers the number of sub-objects moved.
int moveSubObjects(INaxDocObject* source, INaxDocObject* target);
