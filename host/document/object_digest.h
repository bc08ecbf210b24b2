#pragma once
// A 64-bit digest of everything a command can change in a document object:
// its name, visibility, placement and model, the sub-objects its managers
// hold and their places, and its model's content: a point object's live
// points (positions with the array's class, colours, normals, membership
// in the selected, hidden and seed sets, scan-line records and the lines'
// viewing directions, point groups, extra values, each by the point's place
// among the live points) and information record; a scan's type, scanner
// frame (centre, axes, viewing direction) and source transform, positions,
// colours, normals, cells (from the grid's first row and column), point
// sets and settings; a mesh's vertices, normals, colours and faces.
//
// Equal digests before and after a command say that it changed nothing
// the user can see: deleted points an object still holds, or dropped
// (compacted away), and a grid numbered from another first row and column
// are not seen. A program that finds them equal takes the command's step
// back whole, so that the objects are exactly as they were. The digest streams over the data (no
// copy), so it costs a pass over the object and no memory.

#include <cstdint>

class StandInDocObject;

std::uint64_t objectDigest(const StandInDocObject& object);

// The digest of everything (objectDigest) and, in the same pass, of the
// object's data: everything but what marks which points are shown and how
// (the object's visibility, a point object's selection and hidden points, a
// scan's selection and working sets). Equal data digests say that a
// command changed at most what a selection changes: the positions, normals,
// scanner frame, sub-objects' places and points a placement places are as
// they were, and so is every other part of the data.
struct ObjectDigests {
    std::uint64_t all;
    std::uint64_t data;
};
ObjectDigests objectDigests(const StandInDocObject& object);
