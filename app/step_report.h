#pragma once
// What a script step's output line tells besides point counts: the state
// of the objects' normals when a step changed it, and the line segments and
// frames a command left in the objects' scene (the display nodes it hung
// under them).

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class BitVector;
class StandInDialog;
class StandInDocObject;
class StandInMesh;

// "1 point", "0 points", "25 points".
std::string pointsText(long long count);
// "1 live point", "0 live points".
std::string livePointsText(long long count);

// "none", "unoriented" or "oriented" (normals consistently oriented).
std::string normalsStateOf(const StandInDocObject& object);

// Why points got no normal from their neighbours, in the words of every
// step on normals: "NAME holds a single point: a point alone has no
// neighbours to compute a normal from" when each object holds a single
// point ("NAMES hold"), else "no point of NAMES has neighbours that a plane
// fits through".
std::string noNeighboursText(const std::vector<StandInDocObject*>& objects);

// Why live points of the point objects have a zero normal (a normal
// computed from neighbours a plane does not fit through, which orienting
// keeps): noNeighboursText for objects all of whose points have one, "N
// points of NAME have no neighbours that a plane fits through" for others;
// "" when there are none. `everyPoint` (when given) tells whether every
// live point of every point object with normals has a zero one.
std::string zeroNormalsText(const std::vector<StandInDocObject*>& objects,
                            bool* everyPoint = nullptr);

// What the object holds, for messages: "a point object", "an ordered
// scan", "a mesh" or "an object without points".
std::string objectKindText(const StandInDocObject& object);

// The objects' names joined with ", "; past `most` names, the rest as
// " and N more".
std::string objectNamesText(const std::vector<StandInDocObject*>& objects, size_t most = SIZE_MAX);

// The states of the objects, in order.
std::vector<std::string> normalsStates(const std::vector<StandInDocObject*>& objects);

// "" when no object's state changed; otherwise "; normals: STATE" when all
// objects now share one state, else "; normals: NAME STATE, NAME STATE...".
std::string normalsChangeText(const std::vector<StandInDocObject*>& objects,
                              const std::vector<std::string>& before);

// What a step did to the normals: normalsChangeText, then "; zero normals,
// which have no orientation: " and why (zeroNormalsText) for the points
// left with a zero normal; "; normals: zero, which have no orientation: "
// and why when every point got one. "" when no object's state changed.
std::string normalsStepText(const std::vector<StandInDocObject*>& objects,
                            const std::vector<std::string>& before);

// The frames a command placed under the objects' scene nodes since
// `before` was taken (matrix nodes shown): "; frame at (x, y, z) axes
// (..) (..) (..)" per frame (the matrix's origin and its three columns),
// then "; N selected" (the objects' selected points); "" when none was
// placed.
std::string placedFramesText(const std::vector<StandInDocObject*>& objects,
                             const std::vector<size_t>& before);
// "" when no object's selection differs from `before` (one copy per
// object); otherwise ", N selected" for one object, else
// ", selected NAME N, NAME N...".
std::string selectedText(const std::vector<StandInDocObject*>& objects,
                         const std::vector<BitVector>& before);

// The number of display nodes under each object's scene node.
std::vector<size_t> displayNodeCounts(const std::vector<StandInDocObject*>& objects);

// The line segments drawn by the iterator nodes added under the objects'
// scene nodes since `before` was taken (one traversal each):
// "; draws N segments of length L" (L of the first segment), or "" when no
// iterator node was added.
std::string drawnSegmentsText(const std::vector<StandInDocObject*>& objects,
                              const std::vector<size_t>& before);

// The mesh each object holds (null: none).
std::vector<const StandInMesh*> meshesOf(const std::vector<StandInDocObject*>& objects);
// The meshes the objects hold that they did not hold when `before` was
// taken: "; NAME: mesh of T triangles" each; "" when there is none.
std::string newMeshesText(const std::vector<StandInDocObject*>& objects,
                          const std::vector<const StandInMesh*>& before);

// The lines of the dialog's static-text controls (each control's text, its
// empty lines dropped), one per line; empty without a dialog.
std::string staticTextLines(const StandInDialog* dialog);

// What a command published: for "Distance Info" one line per row,
// "Distance Info: object K (NAME): minimum A, average B, maximum C, median
// D" (K numbers the objects worked on, in order); any other table as
// "NAME: v1 v2 ...".
std::string publishedLines(const std::vector<std::pair<std::string, std::vector<double>>>& tables,
                           const std::vector<StandInDocObject*>& objects);
