#pragma once
// A 64-bit digest of everything a command can change in a document object:
// its name, visibility, placement and model, the sub-objects its managers
// hold and their places, and its model's content: a point object's live
// points (positions with the array's class, colours, normals, membership
// in the selected, hidden and seed sets, scan-line records, point groups,
// extra values, each by the point's place among the live points) and
// information record; a scan's type, centre, positions, colours, normals,
// cells (from the grid's first row and column), point sets and settings; a
// mesh's vertices, normals, colours and faces.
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
