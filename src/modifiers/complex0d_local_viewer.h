#pragma once
// Complex0D_LocalViewer: the local frame of a point set at one point at a
// time (IComplex0D_LocalViewer). Registered as "Complex0D_LocalViewer".
//
// prepare(selection, scale): builds the octree over the live points, the
// radii for about 5, 30, 60 and 120 neighbours, and two neighbourhoods with
// their fitters: r = radii[0], [1] or [2] for scales 0, 1 and any other,
// and the wide one at 2 r. Then it fits every working point's neighbourhood
// at r and stores the fitted normal in the octree's normal array, which
// first gets as many zero vectors appended as the set has points (it is not
// emptied: entries it held stay in front). The fits run on the thread pool,
// each worker with its own neighbourhood and fitter; the normals are the
// same on any number of threads. Progress goes through the progress part
// (each worker reports after every 1024 points and as time passes); a
// cancel releases the neighbourhoods (then fitAt answers false and
// evaluate -1) and answers false.
//
// The selection handed to prepare is where the neighbourhood used by a fit
// goes (the base's outUserSelection_); a copy of it is kept, and
// restoreSelection puts it back.
//
// fitAt(a): the neighbourhood at r centred on a; with more than 5 points
// its fit gives the frame (axes) and origin (centroid), and its members are
// selected.
//
// evaluate(a): the neighbourhood at r centred on a is fitted with the
// prepared normals as orientation data and given a's prepared normal as
// orientation reference. When the fit succeeds (its check is not 0) the
// wide neighbourhood follows: fitted and oriented alike; when its check
// succeeds too, its plane is refined at a (the narrow refinement for a
// clean patch, check 1, else the distance-weighted one) and the value is the
// largest principal curvature there (INbhd::curvatureAt over that plane);
// the wide fit gives the frame and origin and its members are selected.
// Otherwise the narrow fit gives them. The selection is emptied first; a
// point with 5 or fewer neighbours keeps the default frame, an empty
// selection and the value 0.

#include <memory>

#include "frame/iptr.h"
#include "geometry/nax_vector.h"
#include "modifiers/complex0d_modifier.h"
#include "modifiers/icomplex0d_local_viewer.h"
#include "runtime/bit_vector.h"

class INbhd;
class IPtNbhd;

class Complex0D_LocalViewer : public Complex0D_Modifier, public virtual IComplex0D_LocalViewer {
public:
    static constexpr const char kClassName[] = "Complex0D_LocalViewer";

    Complex0D_LocalViewer();
    ~Complex0D_LocalViewer() override;

    // Answers "Complex0D_LocalViewer", "IComplex0D_LocalViewer", then the
    // base's names.
    bool queryInterface(const char* name, void* context, bool flag) override;
    const char* className() const override { return kClassName; }

    // ---- IComplex0D_LocalViewer ---------------------------------------------
    // Keeps the set as input and reloads the base. Also the base's writable
    // setInput.
    bool setInput(INaxUnknown* object) override;
    bool setInput(IComplex0D* input) override;
    using Complex0D_Modifier::setInput;
    bool prepare(BitVector* selection, int scale) override;
    double evaluate(int point) override;
    bool fitAt(int point) override;
    void restoreSelection() override;
    void setSetting(int value) override { setting_ = value; }
    void frame(NaxVector& x, NaxVector& y, NaxVector& z) override;
    void origin(NaxVector& origin) override;

    // The radius (octree units) prepare chose, 0 before.
    int preparedRadius() const { return preparedRadius_; }
    int setting() const { return setting_; }

private:
    // Back to the default frame and origin.
    void resetFrame();
    // Selects every member of the list (the base's output selection).
    void selectMembers(IPtNbhd* list);
    // Takes the fitter's frame and origin.
    void takeFrame(INbhd* fitter);
    // The neighbourhoods and fitters go.
    void releaseNeighbourhoods();

    NaxVector axes_[3];
    NaxVector origin_;
    std::unique_ptr<BitVector> selectionCopy_;
    // The lists before their fitters, so that the fitters go first.
    IPtr<IPtNbhd> nbhd_;
    IPtr<IPtNbhd> wideNbhd_;
    IPtr<INbhd> fitter_;
    IPtr<INbhd> wideFitter_;
    int preparedRadius_ = 0;
    int setting_ = 0;
};
