/*
 * Reduces a document to plain comparable values, so that two states, such as before and after a
 * command, can be compared or described. fingerprintOf visits the objects in document order and
 * objectFingerprint copies each one's state, moving selection and hidden mask out of the model
 * data into fields of their own. That split is what lets sameData and dataDiffers ignore them,
 * while fingerprintDifference names them separately.
 */
#include "support/document_fingerprint.h"

#include <bit>

#include "host/document/stand_in_document.h"
#include "host_api/sub_object_kinds.h"

namespace {

// Bits rather than doubles make equality exact: 0.0 and -0.0 differ, while a NaN equals itself if
// its bits match.
void appendMatrix(const Matrix4& m, std::vector<uint64_t>& out) {
    for (const auto& row : m.m)
        for (double v : row)
            out.push_back(std::bit_cast<uint64_t>(v));
}

template <typename T>
void appendBits(const std::vector<T>& values, std::vector<uint64_t>& out) {
    for (T v : values) {
        if constexpr (sizeof(T) == 8)
            out.push_back(std::bit_cast<uint64_t>(v));
        else
            out.push_back(std::bit_cast<uint32_t>(v));
    }
}

DocumentFingerprint::Object objectFingerprint(const StandInDocObject& object) {
    DocumentFingerprint::Object f;
    f.id = object.id();
    f.name = object.name();
    f.type = object.type();
    f.visible = const_cast<StandInDocObject&>(object).isVisible();
    f.active = object.activeFlag();
    appendMatrix(object.placement(), f.placement);
    for (const NaxID* kind :
         {&datumSubObjectKind(), &featureSubObjectKind(), &csysSubObjectKind()}) {
        std::vector<uintptr_t> held;
        if (const StandInSubObjectMgr* manager = object.subObjects(*kind))
            for (const auto& item : manager->items()) {
                held.push_back(reinterpret_cast<uintptr_t>(item.get()));
                appendMatrix(item->place(), f.subObjectPlaces);
            }
        // Pushed even when the object has no manager of this kind, so the position in subObjects
        // always tells the kind; a missing manager and an empty one look alike.
        f.subObjects.push_back(held);
    }
    f.live = object.liveCount();
    f.isPoints = object.isPointObject();
    f.isScan = object.isScan();
    f.isMesh = object.isMesh();
    if (f.isPoints) {
        f.points = fingerprintOf(object.points());
        // Copied before it is cleared, so a change of selection shows up only here and not in
        // points as well.
        f.selection = f.points.selected;
        f.points.selected.clear();
        f.hidden = f.points.excluded;
        f.points.excluded.clear();
    } else if (f.isScan) {
        f.scan = fingerprintOf(object.scanObject().scan());
        f.selection = f.scan.sets.at(2);
        f.scan.sets.at(2).clear();
    } else if (f.isMesh) {
        const MeshData& data = object.mesh().data();
        appendBits(data.positions, f.meshData);
        // The all-ones mark keeps the arrays apart: without it, a value moved from the end of
        // positions to the start of normals would give the same list. A widened four-byte value
        // cannot equal it.
        f.meshData.push_back(~uint64_t{0});
        appendBits(data.normals, f.meshData);
        f.meshData.push_back(~uint64_t{0});
        appendBits(data.colours, f.meshData);
        f.meshFaces = data.faces;
    }
    return f;
}

}  // namespace

bool DocumentFingerprint::Object::sameData(const Object& o) const {
    // Works on copies with the shown state made equal on both sides; everything else, id and live
    // count included, still has to match.
    Object a = *this, b = o;
    a.selection.clear();
    b.selection.clear();
    a.hidden.clear();
    b.hidden.clear();
    a.active = b.active = false;
    a.visible = b.visible = true;
    return a == b;
}

int DocumentFingerprint::activeLive() const {
    int live = 0;
    for (const Object& object : objects)
        if (object.active) live += object.live;
    return live;
}

DocumentFingerprint fingerprintOf(const StandInDocument& document) {
    DocumentFingerprint f;
    for (int k = 0; k < document.objectCount(); ++k)
        f.objects.push_back(objectFingerprint(*document.object(k)));
    f.undoSteps = document.undoSteps();
    f.redoSteps = document.redoSteps();
    return f;
}

std::string fingerprintDifference(const DocumentFingerprint& a, const DocumentFingerprint& b) {
    std::string out;
    const auto add = [&out](const std::string& text) { out += (out.empty() ? "" : "; ") + text; };
    if (a.objects.size() != b.objects.size())
        add(std::to_string(a.objects.size()) + " -> " + std::to_string(b.objects.size()) +
            " objects");
    // Objects pair up by position, not id: taking B out of A, B, C reports the count and then
    // compares B with C. Objects past the shorter list appear only in the count.
    for (size_t k = 0; k < a.objects.size() && k < b.objects.size(); ++k) {
        const DocumentFingerprint::Object& x = a.objects[k];
        const DocumentFingerprint::Object& y = b.objects[k];
        if (x == y) continue;
        std::string parts;
        const auto part = [&parts](bool same, const std::string& name) {
            if (!same) parts += (parts.empty() ? "" : ", ") + name;
        };
        part(x.name == y.name, "name '" + y.name + "'");
        part(x.type == y.type, std::string("kind ") + y.type);
        part(x.visible == y.visible, "visibility");
        part(x.active == y.active, "active");
        part(x.placement == y.placement, "placement");
        part(x.subObjects == y.subObjects && x.subObjectPlaces == y.subObjectPlaces, "sub-objects");
        part(x.live == y.live, std::to_string(x.live) + " -> " + std::to_string(y.live) + " live");
        part(x.selection == y.selection, "selection");
        part(x.hidden == y.hidden, "hidden points");
        // A changed model kind lands in the last branch, where the three flags differ and it is
        // reported as model.
        if (x.isPoints && y.isPoints)
            part(x.points == y.points, fingerprintDifference(x.points, y.points));
        else if (x.isScan && y.isScan)
            part(x.scan == y.scan, fingerprintDifference(x.scan, y.scan));
        else
            part(x.meshData == y.meshData && x.meshFaces == y.meshFaces &&
                     x.isPoints == y.isPoints && x.isScan == y.isScan && x.isMesh == y.isMesh,
                 "model");
        add(x.name + ": " + parts);
    }
    if (a.undoSteps != b.undoSteps || a.redoSteps != b.redoSteps)
        add("undo steps " + std::to_string(a.undoSteps) + "/" + std::to_string(a.redoSteps) +
            " -> " + std::to_string(b.undoSteps) + "/" + std::to_string(b.redoSteps));
    return out;
}

bool dataDiffers(const DocumentFingerprint& a, const DocumentFingerprint& b) {
    // Checked first, since the loop indexes b by a's count.
    if (a.objects.size() != b.objects.size()) return true;
    for (size_t k = 0; k < a.objects.size(); ++k)
        if (!a.objects[k].sameData(b.objects[k])) return true;
    return false;
}
