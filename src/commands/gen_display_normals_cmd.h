#pragma once
// GenDisplayNormalsCmd ("Display Normals"): draws the normals of the single
// active point object as short line segments in the host's view while its
// dialog is open. The segments come from the iterator Itr, which the
// command hands to a static-iterator scene node under the object's scene
// node, with a colour node before it that draws them black. The dialog
// sets the segments' length and whether they start at the point
// (oriented) or are centred on it; a change redraws at once. The command
// changes no data and records nothing; the nodes stay in the scene after
// it ends.

#include "data/display/nax_itr.h"
#include "frame/comp_base_cmd_int.h"
#include "frame/iptr.h"
#include "runtime/bit_vector.h"

class INaxPoints;

class GenDisplayNormalsCmd : public virtual CompBaseCmdInt {
public:
    // The dialog's controls.
    static constexpr int kScale = 0;
    static constexpr int kOriented = 1;

    // The segments of a point object's normals, one group of line segments
    // (primitive type 3, two vertices each) per traversal: for every point
    // of the mask, p and p + length x n when oriented, else p - length/2 x
    // n and p + length/2 x n.
    //
    // The mask is fixed when the iterator is made: the points 1..n (n the
    // size of the positions then) that are neither deleted nor hidden, and
    // of those only the selected ones when any point is selected. The
    // iterator holds the point object (one reference) and reads its current
    // positions and normals at every step, so that a later compaction, an
    // undo that exchanges the arrays or removed normals never make it read
    // past an array: a point beyond either array gives no segment, and an
    // object without normals gives none.
    class Itr : public NaxItr {
    public:
        static constexpr const char kClassName[] = "Itr";
        // The primitive type of line segments.
        static constexpr int kSegments = 3;

        explicit Itr(INaxPoints* points);

        // Answers "Itr", then "INaxItr" and the base's names.
        bool queryInterface(const char* name, void* context, bool flag) override;
        const char* className() const override { return kClassName; }

        // Starts a traversal.
        void reset(int arg) override;
        // The one group of a traversal (type 3); false after it.
        bool nextPrimitive(int* primitiveType) override;
        // Whether a point is current (its index stored).
        bool hasVertex(int* index) override;
        // The next end of the current segment; after the second end the
        // next point of the mask becomes current. False when no point is
        // current.
        bool vertex(NaxVector* out) override;

        void setLength(double length) { length_ = length; }
        void setOriented(bool oriented) { oriented_ = oriented; }
        double length() const { return length_; }
        bool oriented() const { return oriented_; }
        const BitVector& mask() const { return mask_; }

    private:
        // The first point of the mask after `from` that lies in both arrays
        // as they are now; -1 when none.
        int nextPoint(int from) const;

        IPtr<INaxPoints> points_;
        BitVector mask_;
        int current_ = -1;
        int pass_ = 0;
        int end_ = 0;
        double length_ = 1.0;
        bool oriented_ = false;
    };

    GenDisplayNormalsCmd();
    ~GenDisplayNormalsCmd() override;

    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return "GenDisplayNormalsCmd"; }

    // No command running, one point object active, and it has normals.
    bool isEnabled(IComponentCommandState* state) override;
    void buildDialog(IGuiDialogBuilder* builder) override;
    // Sets the length's range from the container's measure m (0 to m/10,
    // m/100 preset) and the oriented box from the object, makes the
    // iterator and hangs the colour and iterator nodes under the object's
    // node. False when the current object has no point set.
    bool start() override;
    // Lets go of the iterator (the scene node keeps it).
    void finish() override;

    void onToggle(int id, int state) override;
    void onNumberChanged(int id, double value, int flag) override;

    // The iterator of the current run (null outside one).
    Itr* iterator() const { return itr_.get(); }

private:
    // Held while the command runs, so that its dialog events never reach an
    // iterator the scene has let go of.
    IPtr<Itr> itr_;
};
