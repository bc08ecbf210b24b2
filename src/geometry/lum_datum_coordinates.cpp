/*
 * Holds a coordinate system as a matrix, with the axes in its columns, and owns a list of
 * constraints that may each own one plane, axis or point datum. Copying clones the whole tree, and
 * the destructors free it. Both levels are stored as guid chunks with numbered sub-chunks inside.
 * The chunk reader or writer and the raw stream calls work on the same stream, so the raw values
 * must be transferred while their chunk is open. A nested constraint opens its own reader or
 * writer on that stream.
 */
#include "geometry/lum_datum_coordinates.h"

#include <algorithm>
#include <ostream>

#include "data/io/bin_input.h"
#include "data/io/bin_output.h"
#include "data/io/chunk_file_reader.h"
#include "data/io/chunk_file_writer.h"
#include "data/io/chunk_types.h"
#include "geometry/datum_host_features.h"
#include "geometry/lum_datum_axis.h"
#include "geometry/lum_datum_plane.h"
#include "geometry/lum_datum_point.h"
#include "host_api/inax_coordinate_system.h"
#include "host_api/inax_feature.h"

namespace {

const NaxID kRecordId(0xecff54bd, 0xe7bb, 0x4524, 0x95, 0x21, 0xe4, 0x90, 0xf1, 0x82, 0xc1, 0x21);
const NaxID kConstraintId(0xdfb16209, 0x3bae, 0x43a6, 0xae, 0x7a, 0x9c, 0xf9, 0xef, 0x92, 0xe4,
                          0x1c);
constexpr int kRecordVersion = 0;
constexpr int kConstraintVersion = 1;
// The smallest constraint record: a guid chunk header with a narrow length
// and its identifier.
constexpr int64_t kSmallestConstraint = 8 + 16;

// Opens the record's guid chunk; true when it carries `id` (and, when
// `version` is not negative, that version).
bool openRecord(ChunkFileReader& reader, const NaxID& id, int version) {
    // A wrong identifier or version marks the reader bad, so a foreign record is not taken for an
    // empty one. On success the chunk stays open and the caller has to close it.
    if (!reader.beginChunk()) return false;
    if (reader.chunkType() != chunk_type::kGuid || reader.chunkId() != id ||
        (version >= 0 && reader.chunkVersion() != version)) {
        reader.setBad();
        return false;
    }
    return true;
}

// Creates the same three types that setDatum accepts; for other types the caller gets null and
// must check for it.
LumDatum* newDatumOfType(int type) {
    switch (type) {
        case LumDatum::kPlane:
            return new LumDatumPlane;
        case LumDatum::kAxis:
            return new LumDatumAxis;
        case LumDatum::kPoint:
            return new LumDatumPoint;
        default:
            return nullptr;
    }
}

}  // namespace

const NaxID& LumDatumCoordinates::recordId() {
    return kRecordId;
}

const NaxID& LumDatumCoordinates::constraintRecordId() {
    return kConstraintId;
}

LumDatumCoordinates::LumDatumCoordinates() : LumDatum(kCoordinates) {}

LumDatumCoordinates::LumDatumCoordinates(const Matrix4& m) : LumDatum(kCoordinates) {
    setMatrix(m);
}

LumDatumCoordinates::LumDatumCoordinates(const LumDatumCoordinates& other) : LumDatum(other) {
    *this = other;
}

LumDatumCoordinates::~LumDatumCoordinates() {
    deleteConstraints();
}

void LumDatumCoordinates::deleteConstraints() {
    // The list counts from 1. Clearing it afterwards drops the dangling pointers, so the list can
    // be filled again at once.
    for (int i = constraints_.count(); i >= 1; --i)
        delete constraints_[i];
    constraints_.clear();
}

LumDatumCoordinates& LumDatumCoordinates::operator=(const LumDatumCoordinates& other) {
    // Self-assignment has to stop here, since the constraints about to be deleted would also be
    // the source.
    if (this == &other) return *this;
    copyType(other);
    deleteConstraints();
    // Each constraint is copied together with its datum, so the two systems share no pointers.
    for (int i = 1; i <= other.constraints_.count(); ++i)
        constraints_.push(new Constraint(*other.constraints_[i]));
    setMatrix(other.matrix_);
    return *this;
}

// Brings the axes to a right-handed orthonormal set. A mirrored matrix with determinant -1 gets
// its third column negated, so x and y keep their directions and z turns round.
void LumDatumCoordinates::setMatrix(const Matrix4& m) {
    if (&m != &matrix_) matrix_ = m;
    if (!matrix_.isRotation()) matrix_.orthonormalize();
    if (matrix_.determinant3() < 0.0) matrix_.setColumn(2, matrix_.column(2).negated());
}

NaxVector LumDatumCoordinates::axis(int i) const {
    // Out-of-range indices are clamped: -1 gives the x axis and 7 gives the z axis.
    return matrix_.column(std::clamp(i, 0, 2));
}

// Takes over the pointers in `list` without copying them, so this system deletes them later. The
// old constraints are deleted first, so `list` must not contain any of them.
void LumDatumCoordinates::setConstraints(const ConstraintList& list) {
    deleteConstraints();
    for (int i = 1; i <= list.count(); ++i)
        constraints_.push(list[i]);
}

// Hands out the stored pointers, not copies. They stay owned by this system and become invalid
// once it is destroyed, assigned to, or given new constraints.
int LumDatumCoordinates::appendConstraintsTo(ConstraintList& list) const {
    for (int i = 1; i <= constraints_.count(); ++i)
        list.push(constraints_[i]);
    return constraints_.count();
}

int LumDatumCoordinates::addAxisConstraints(ConstraintList& list) const {
    // One bit for each axis, in the order x, y, z.
    const int flags[3] = {1, 2, 4};
    for (int i = 0; i < 3; ++i) {
        auto* c = new Constraint(2, flags[i]);
        // The constraint takes over the new axis, which runs from the centre to one unit along the
        // system's axis. The constraint itself goes only to `list` and is not kept by this system.
        c->setDatum(new LumDatumAxis(axis(i), center()));
        list.push(c);
    }
    return constraints_.count();
}

void LumDatumCoordinates::bounds(Box3& box) const {
    // A coordinate system adds no points, so the box is simply reset to empty.
    box = Box3();
}

void LumDatumCoordinates::transform(const Matrix4& m) {
    // setMatrix removes scaling and mirroring from the product, while the constraint datums below
    // are mapped by m itself.
    setMatrix(m * matrix_);
    for (int i = 1; i <= constraints_.count(); ++i)
        if (LumDatum* datum = constraints_[i]->datum()) datum->transform(m);
}

std::ostream& LumDatumCoordinates::print(std::ostream& out) const {
    out << "Datum Coordinates:" << std::endl;
    out << "\tCenter = " << center() << std::endl;
    out << "\tX Direction = " << axis(0) << std::endl;
    out << "\tY Direction = " << axis(1) << std::endl;
    out << "\tZ Direction = " << axis(2) << std::endl;
    return out;
}

double LumDatumCoordinates::distance(const LumDatum& other, double* angle) const {
    // This return leaves `angle` unwritten, so a caller must check for -1 before using it.
    if (other.type() != kCoordinates) return -1.0;
    const auto& system = static_cast<const LumDatumCoordinates&>(other);
    // Equal matrices return early, which also avoids a tiny nonzero angle from rounding in acos.
    if (matrix_ == system.matrix_) {
        if (angle) *angle = 0.0;
        return 0.0;
    }
    if (angle) {
        double largest = 0.0;
        for (int i = 0; i < 3; ++i)
            largest = std::max(largest, angleBetween(axis(i), system.axis(i)));
        *angle = largest;
    }
    return (center() - system.center()).length();
}

INaxFeature* LumDatumCoordinates::createFeature() const {
    auto* system =
        static_cast<INaxCoordinateSystem*>(createHostFeature(HostFeature::CoordinateSystem));
    if (!system) return nullptr;
    system->setOrigin(center());
    system->setAxes(axis(0), axis(1));
    return static_cast<INaxFeature*>(featurePartOrRelease(system, INaxFeature::kInterfaceName));
}

bool LumDatumCoordinates::write(BinOutput& out) const {
    ChunkFileWriter writer(&out, false);
    writer.beginGuidChunk(kRecordId, kRecordVersion);
    writer.beginChunk(1, 0);
    writer.writeMatrix(matrix_);
    writer.endChunk();
    writer.beginChunk(2, 0);
    const int count = constraints_.count();
    // The count goes straight to the stream inside chunk 2, and read takes it back the same way.
    bool ok = out.writeInts(&count, 1);
    for (int i = 1; i <= count; ++i)
        ok = constraints_[i]->write(out) && ok;
    writer.endChunk();
    // Closed here, so that a failure while closing the record shows.
    writer.endChunk();
    return ok && writer.isGood();
}

bool LumDatumCoordinates::read(BinInput& in) {
    ChunkFileReader reader(&in);
    if (!openRecord(reader, kRecordId, kRecordVersion)) return false;
    bool ok = true;
    while (ok && !reader.atChunkEnd()) {
        if (!reader.beginChunk()) break;
        if (reader.chunkType() == 1) {
            Matrix4 m;
            // The matrix is replaced only after a complete read; otherwise the old one stays.
            if (reader.readMatrix(m)) matrix_ = m;
        } else if (reader.chunkType() == 2) {
            // The old constraints go first, so a second chunk of this type replaces the list
            // instead of adding to it.
            deleteConstraints();
            int count = 0;
            // Bounds the count by the space left before anything is allocated. At 24 bytes for the
            // smallest constraint, 240 bytes left allow at most 10.
            if (!in.readInts(&count, 1) || count < 0 ||
                count > reader.bytesLeft() / kSmallestConstraint) {
                ok = false;
            }
            for (int i = 0; ok && i < count; ++i) {
                auto* c = new Constraint;
                if (!c->read(in)) {
                    // A constraint that failed to read is not in the list yet, so it must be
                    // deleted here. Those already pushed stay with this system.
                    delete c;
                    ok = false;
                } else {
                    constraints_.push(c);
                }
            }
        }
        // After a failure the chunks are left open and the loop ends, so the stream position is
        // not meant for further reading.
        if (ok) reader.endChunk();
    }
    if (ok) reader.endChunk();
    return ok && reader.isGood();
}

// ---- Constraint ------------------------------------------------------------------------

LumDatumCoordinates::Constraint::Constraint(const Constraint& other)
    : NaxObject(),
      flags_(other.flags_),
      kind_(other.kind_),
      datum_(other.datum_ ? other.datum_->clone() : nullptr),
      name_(other.name_),
      first_(other.first_),
      second_(other.second_),
      reversed_(other.reversed_) {}

LumDatumCoordinates::Constraint::~Constraint() {
    delete datum_;
}

LumDatumCoordinates::Constraint& LumDatumCoordinates::Constraint::operator=(
    const Constraint& other) {
    if (this == &other) return *this;
    flags_ = other.flags_;
    kind_ = other.kind_;
    name_ = other.name_;
    first_ = other.first_;
    second_ = other.second_;
    reversed_ = other.reversed_;
    // The clone is made before the old datum is deleted, so datum_ still points to a live object
    // if cloning throws.
    LumDatum* copy = other.datum_ ? other.datum_->clone() : nullptr;
    delete datum_;
    datum_ = copy;
    return *this;
}

// Takes ownership only when it returns true; after false the caller still owns the datum and the
// old one is kept. Passing the datum already held is harmless because it is not deleted.
bool LumDatumCoordinates::Constraint::setDatum(LumDatum* datum) {
    if (!datum) return false;
    const int t = datum->type();
    if (t != kPlane && t != kAxis && t != kPoint) return false;
    if (datum != datum_) delete datum_;
    datum_ = datum;
    return true;
}

// Turns the datum round together with the flag and returns the new flag. A point has no direction,
// so only the flag changes, and a second call restores the first state.
bool LumDatumCoordinates::Constraint::flip() {
    if (datum_ && datum_->type() == kPlane) static_cast<LumDatumPlane*>(datum_)->flip();
    if (datum_ && datum_->type() == kAxis) static_cast<LumDatumAxis*>(datum_)->reverse();
    reversed_ = !reversed_;
    return reversed_;
}

bool LumDatumCoordinates::Constraint::write(BinOutput& out) const {
    ChunkFileWriter writer(&out, false);
    writer.beginGuidChunk(kConstraintId, kConstraintVersion);
    auto intChunk = [&](int type, int value) {
        writer.beginChunk(type, 0);
        writer.writeInt(value);
        writer.endChunk();
    };
    auto boolChunk = [&](int type, bool value) {
        writer.beginChunk(type, 0);
        writer.writeBool(value);
        writer.endChunk();
    };
    intChunk(0, flags_);
    intChunk(1, kind_);
    // The type has to come before chunk 4, because read needs it to create the right datum object.
    intChunk(2, datum_ ? datum_->type() : kNone);
    writer.beginChunk(3, 0);
    writer.writeWString(name_);
    writer.endChunk();
    writer.beginChunk(4, 0);
    const bool hasDatum = datum_ != nullptr;
    // The flag tells read whether a datum record follows it in this chunk.
    bool ok = out.writeBools(&hasDatum, 1);
    if (datum_) ok = datum_->write(out) && ok;
    writer.endChunk();
    boolChunk(5, first_);
    boolChunk(6, second_);
    boolChunk(7, reversed_);
    writer.endChunk();
    return ok && writer.isGood();
}

bool LumDatumCoordinates::Constraint::read(BinInput& in) {
    ChunkFileReader reader(&in);
    // Any version is accepted here, unlike for the enclosing record.
    if (!openRecord(reader, kConstraintId, -1)) return false;
    // Fields whose chunk is absent keep their present values, and the datum type starts as kNone.
    int datumType = kNone;
    bool ok = true;
    while (ok && !reader.atChunkEnd()) {
        if (!reader.beginChunk()) break;
        switch (reader.chunkType()) {
            case 0:
                reader.readInt(flags_);
                break;
            case 1:
                reader.readInt(kind_);
                break;
            case 2:
                reader.readInt(datumType);
                break;
            case 3:
                reader.readWString(name_);
                break;
            case 4: {
                // Releasing the present datum first keeps a reused constraint or a repeated chunk
                // from leaking it.
                delete datum_;
                datum_ = nullptr;
                bool hasDatum = false;
                if (!in.readBools(&hasDatum, 1)) {
                    ok = false;
                    // Leaves only the switch; the loop ends because ok is false.
                    break;
                }
                if (!hasDatum) break;
                datum_ = newDatumOfType(datumType);
                // A type that newDatumOfType does not create leaves the constraint without a
                // datum, and reading goes on. A datum that fails to read is deleted and the
                // pointer reset, so the destructor does not free it twice.
                if (datum_ && !datum_->read(in)) {
                    delete datum_;
                    datum_ = nullptr;
                    ok = false;
                }
                break;
            }
            case 5:
                reader.readBool(first_);
                break;
            case 6:
                reader.readBool(second_);
                break;
            case 7:
                reader.readBool(reversed_);
                break;
            // Unknown chunk types are not an error; they are closed below like the others.
            default:
                break;
        }
        if (ok) reader.endChunk();
    }
    if (ok) reader.endChunk();
    return ok && reader.isGood();
}
