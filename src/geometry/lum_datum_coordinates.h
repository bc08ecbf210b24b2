#pragma once
// LumDatumCoordinates (datum type 6): a right-handed orthonormal frame (a
// Matrix4 whose columns 0, 1, 2 are the X, Y and Z directions and whose
// column 3 is the centre) with a list of constraints. Each constraint ties a
// plane, axis or point datum (owned by the constraint) to the system with
// a name, flags, a kind and three flags; the system owns its constraints.
//
// Measures only against another coordinate system (-1 for any other datum,
// the angle not written): 0 with angle 0 for equal matrices, otherwise the
// distance of the centres with the largest angle between corresponding
// axes.
//
// Record, chunked (the chunk layout of ChunkFileWriter over the caller's
// stream): a guid chunk ecff54bd-e7bb-4524-9521-e490f182c121 version 0
// holding chunk 1 (the matrix as a matrix chunk) and chunk 2 (the
// constraint count as one int, then each constraint's record). A
// constraint's record is a guid chunk dfb16209-3bae-43a6-ae7a-9cf9ef92e41c
// version 1 holding eight chunks of version 0: 0 flags, 1 kind, 2 the
// datum's type (0 without a datum), 3 the name (a wide-string chunk), 4 one
// bool (whether a datum follows) and the datum's own record, 5, 6 and 7 the
// first, second and reversed flags. Unknown chunks are skipped on reading.
// Printout: "Datum Coordinates:", "\tCenter = ", "\tX Direction = ",
// "\tY Direction = ", "\tZ Direction = ", each item on its own line.

#include "frame/lum_wstring.h"
#include "frame/nax_id.h"
#include "geometry/lum_datum.h"
#include "runtime/iter_stack.h"

class LumDatumCoordinates : public LumDatum {
public:
    class Constraint;
    // A 1-based list of constraint pointers.
    using ConstraintList = IterStack<Constraint*>;

    static const NaxID& recordId();
    static const NaxID& constraintRecordId();

    // The identity, no constraints.
    LumDatumCoordinates();
    // setMatrix(m).
    explicit LumDatumCoordinates(const Matrix4& m);
    LumDatumCoordinates(const LumDatumCoordinates& other);
    // Deletes every constraint, the last first.
    ~LumDatumCoordinates() override;
    // Unless self: the type, copies of the other's constraints (each datum
    // cloned), then setMatrix with the other's matrix.
    LumDatumCoordinates& operator=(const LumDatumCoordinates& other);

    // The empty box.
    void bounds(Box3& box) const override;
    // The record; the matrix as stored (not orthonormalised). False before
    // anything changes for another record identifier or version; false at
    // the first constraint that cannot be read (those before it stay), and
    // for a constraint count the chunk's bytes cannot hold.
    bool read(BinInput& in) override;
    // The record; true when every chunk was closed and the stream is good.
    bool write(BinOutput& out) const override;
    LumDatum* clone() const override { return new LumDatumCoordinates(*this); }
    // setMatrix(m x matrix), then each constraint's datum transformed.
    void transform(const Matrix4& m) override;
    // The zero vector.
    NaxVector closestPoint(const NaxVector&) const override { return NaxVector(); }
    std::ostream& print(std::ostream& out) const override;
    double distance(const LumDatum& other, double* angle) const override;
    // A host "INaxCoordinateSystem" with the centre and the X and Y axes.
    INaxFeature* createFeature() const override;

    // Copies m; when it is not orthonormal within 1e-7 it is orthonormalised
    // (Gram-Schmidt on the columns); a left-handed result has its Z column
    // negated.
    void setMatrix(const Matrix4& m);
    const Matrix4& matrix() const { return matrix_; }
    NaxVector center() const { return matrix_.column(3); }
    // Column i, i clamped to 0 .. 2.
    NaxVector axis(int i) const;
    NaxVector xAxis() const { return axis(0); }
    NaxVector yAxis() const { return axis(1); }
    NaxVector zAxis() const { return axis(2); }

    int constraintCount() const { return constraints_.count(); }
    // Constraint i (1-based).
    Constraint* constraint(int i) const { return constraints_[i]; }
    // Deletes the constraints and takes over the pointers of the list.
    void setConstraints(const ConstraintList& list);
    // Appends its own pointers to the list (which decides their lifetime);
    // returns its count.
    int appendConstraintsTo(ConstraintList& list) const;
    // Appends three new constraints of kind 2 to the list: flags 1 with the
    // axis from the centre along X, 2 along Y, 4 along Z; returns its own
    // constraint count.
    int addAxisConstraints(ConstraintList& list) const;

private:
    void deleteConstraints();

    Matrix4 matrix_;
    ConstraintList constraints_{20};
};

class LumDatumCoordinates::Constraint : public NaxObject {
public:
    // Flags 0, kind 0, no datum, empty name, the three flags false.
    Constraint() = default;
    Constraint(int kind, int flags) : flags_(flags), kind_(kind) {}
    // The datum cloned.
    Constraint(const Constraint& other);
    // Deletes the datum.
    ~Constraint() override;
    Constraint& operator=(const Constraint& other);

    // A plane, axis or point datum replaces the current one (deleted) and
    // is owned from now on; any other datum is refused (false) and stays
    // the caller's.
    bool setDatum(LumDatum* datum);
    // A plane datum is negated, an axis reversed, another datum (or none)
    // left; then the reversed flag toggles. Returns its new value.
    bool flip();

    int flags() const { return flags_; }
    int kind() const { return kind_; }
    void set(int kind, int flags) {
        kind_ = kind;
        flags_ = flags;
    }
    LumDatum* datum() const { return datum_; }
    const LumWString& name() const { return name_; }
    void setName(const LumWString& name) { name_ = name; }
    bool firstFlag() const { return first_; }
    void setFirstFlag(bool on) { first_ = on; }
    bool secondFlag() const { return second_; }
    void setSecondFlag(bool on) { second_ = on; }
    bool reversed() const { return reversed_; }

    // The constraint record; true when every chunk was closed and the
    // stream is good.
    bool write(BinOutput& out) const;
    // False when the first chunk is not a constraint record (any version)
    // or the datum cannot be read (the constraint then has none).
    bool read(BinInput& in);

private:
    int flags_ = 0;
    int kind_ = 0;
    LumDatum* datum_ = nullptr;
    LumWString name_;
    bool first_ = false;
    bool second_ = false;
    bool reversed_ = false;
};
