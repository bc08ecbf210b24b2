#pragma once
// The sub-objects (datums, features, coordinate systems) that document
// objects carry, as the commands that combine objects see them: each kind
// is held by one manager of the object (INaxDocObject::subObjectMgr), and
// combining scans moves them from the sources to the new object before the
// sources go.

class INaxCSysSubObjectMgr;
class INaxDatumSubObjectMgr;
class INaxDocObject;
class INaxFeatureSubObjectMgr;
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

// Moves every datum, feature and coordinate system of `source` into the
// managers of the same kinds of `target`, in each manager's order. A kind
// the source does not have, or the target has no manager for, moves
// nothing. Answers the number of sub-objects moved.
int moveSubObjects(INaxDocObject* source, INaxDocObject* target);
