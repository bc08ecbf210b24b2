#pragma once
// A fingerprint of a whole stand-in document: every object it lists, in
// order, with its name, kind, visibility, active flag, placement, the
// sub-objects its managers hold, and its model's content (a point object's
// or a scan's fingerprint, a mesh's vertices, normals, colours and faces),
// with the objects' point selections and hidden masks kept apart from the
// rest of their data, since they are what the user sees and make no undo
// step. Equality says that a command
// left the document exactly as it was.

#include <cstdint>
#include <string>
#include <vector>

#include "support/point_fingerprint.h"
#include "support/scan_fingerprint.h"

class StandInDocument;

struct DocumentFingerprint {
    struct Object {
        int id = 0;  // the number the document gave it
        std::string name;
        std::string type;
        bool visible = true;
        bool active = false;
        std::vector<uint64_t> placement;  // 16 doubles as bits
        // Per manager kind (datum, feature, coordinate system): the
        // sub-objects held (by identity) and their places.
        std::vector<std::vector<uintptr_t>> subObjects;
        std::vector<uint64_t> subObjectPlaces;
        int live = 0;                // the live points (a mesh: its vertices)
        std::vector<int> selection;  // the selected points
        std::vector<int> hidden;     // a point object's hidden (excluded) points
        bool isPoints = false, isScan = false, isMesh = false;
        PointFingerprint points;         // without its selection and hidden mask
        ScanFingerprint scan;            // without its selection
        std::vector<uint64_t> meshData;  // positions, normals, colours as bits
        std::vector<int32_t> meshFaces;

        bool operator==(const Object&) const = default;
        // The same apart from what is shown: the selection, the hidden mask,
        // the visibility and the active flag.
        bool sameData(const Object& o) const;
    };

    std::vector<Object> objects;
    int undoSteps = 0;
    int redoSteps = 0;

    bool operator==(const DocumentFingerprint&) const = default;
    // The live points of the active objects.
    int activeLive() const;
};

DocumentFingerprint fingerprintOf(const StandInDocument& document);

// What differs, as text for test messages ("" when equal): objects added
// or taken out, and per object the parts that changed ("scan.ply:
// positions, selection").
std::string fingerprintDifference(const DocumentFingerprint& a, const DocumentFingerprint& b);

// Whether the data of the objects (anything but their selections, hidden
// masks, visibility, active flags and the history's counts) differs.
bool dataDiffers(const DocumentFingerprint& a, const DocumentFingerprint& b);
