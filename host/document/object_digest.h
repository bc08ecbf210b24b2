#pragma once
// A 64-bit digest of everything a command can change in a document object:
// its name, visibility, placement and model, the sub-objects its managers
// hold and their places, and its model's content: a point object's
// positions (with the array's class), colours, normals, per-point bit
// vectors (selected, deleted, hidden, seeds), scan-line records, point
// groups, extra values and information record; a scan's type, centre,
// positions, colours, normals, cells, point sets and settings; a mesh's
// vertices, normals, colours and faces.
//
// Equal digests before and after a command say that it changed nothing
// the user can see or undo. The digest streams over the data (no copy), so
// it costs a pass over the object and no memory.

#include <cstdint>

class StandInDocObject;

std::uint64_t objectDigest(const StandInDocObject& object);
