#pragma once
// A 64-bit digest of what a user can see of a document object
// (objectDigest): its name, visibility, the sub-objects its managers hold
// and their places, its model and the model's content as a save writes it,
// through the object's placement, the values whether floats or doubles
// hold them (normals to the float precision the host keeps them in): a
// point object's live points (positions, colours, normals, membership in
// the selected, hidden and seed sets, scan-line records and the lines'
// viewing directions, point groups, extra values, each by the point's
// place among the live points); a scan's type, scanner frame as a save
// writes it (centre and axes of a scan seen from a centre its file gave,
// the direction of one seen along a direction; nothing of the origin
// assumed for a file that gave neither), positions, colours, normals,
// cells (from the grid's first row and column) and point sets; a mesh's
// vertices, normals, colours and faces.
//
// Equal digests before and after a command say that it changed nothing
// the user can see: deleted points an object still holds, or dropped
// (compacted away), a grid numbered from another first row and column, a
// placement that leaves every point, direction and place where it was
// (a turn of one point about itself, which moves an assumed scanner frame
// only), and what serves reloads and undo
// alone (a point object's information record, the share of its file's
// points it holds among it; a scan's processing record and source
// transform) are not seen. A program that finds them equal takes the
// command's step back whole, so that the objects are exactly as they were.
// The digest streams over the data (no copy), so it costs a pass over the
// object and no memory.

#include <cstdint>

class StandInDocObject;

std::uint64_t objectDigest(const StandInDocObject& object);

// The digest of everything (what objectDigest covers, with the data as
// held, the placement itself and the records it leaves out) and, in the
// same pass, of the object's data: everything but what marks which points
// are shown and how (the object's visibility, a point object's selection
// and hidden points, a scan's selection and working sets). Equal data
// digests say that a command changed at most what a selection changes: the
// positions, normals, scanner frame, sub-objects' places and points a
// placement places are as they were, and so is every other part of the
// data.
struct ObjectDigests {
    std::uint64_t all;
    std::uint64_t data;
};
ObjectDigests objectDigests(const StandInDocObject& object);
