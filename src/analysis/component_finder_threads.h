#pragma once
// The workers of Complex0D_ComponentFinder's per-point passes. Each takes
// one run of the finder's working selection (its first member, the first
// member of the next run or -1 for the end, and the run's ordinals), binds a
// point neighbourhood of its scale's radius and that neighbourhood's fitter,
// and writes only its own points' entries of the spatial octree's normal or
// vector array, so runs need no lock. Progress: about 500 reports per run.
//
//   Complex0D_ComponentFinder_InitThread      scale 1: the fitted normal
//   Complex0D_ComponentFinder_InitCrvThread   scale 3: (a, b, a / b), a <= b
//                                             the principal curvatures'
//                                             magnitudes
//   Complex0D_ComponentFinder_InitPAxisThread scale 3: the principal axis
//                                             (the weaker bend's direction
//                                             on a one-way bend, else the
//                                             stronger's)
// Points with 3 or fewer neighbours keep the zero vector in the last two.
#include "runtime/nax_thread_pool_worker.h"

class Complex0D_ComponentFinder;
class INbhd;
class IPtNbhd;

class Complex0D_ComponentFinder_Worker : public NaxThreadPoolWorker {
public:
    void run() override;

protected:
    // Asserts "finder_" and "(bvFirst_ <= bvLast_) || (bvLast_ == -1)" at
    // the two lines the derived class names.
    Complex0D_ComponentFinder_Worker(Complex0D_ComponentFinder* finder, int bvFirst, int bvLast,
                                     int ordFirst, int ordLast, int scale, int finderLine,
                                     int rangeLine);
    // The work for one point, its neighbourhood centred on it (count
    // entries).
    virtual void visit(int point, int count, IPtNbhd& nbhd, INbhd& fit) = 0;
    Complex0D_ComponentFinder* finder_;

private:
    int bvFirst_;
    int bvLast_;
    int ordFirst_;
    int ordLast_;
    int scale_;
};

class Complex0D_ComponentFinder_InitThread : public Complex0D_ComponentFinder_Worker {
public:
    Complex0D_ComponentFinder_InitThread(Complex0D_ComponentFinder* finder, int bvFirst, int bvLast,
                                         int ordFirst, int ordLast)
        : Complex0D_ComponentFinder_Worker(finder, bvFirst, bvLast, ordFirst, ordLast, 1, 3008,
                                           3009) {}

protected:
    void visit(int point, int count, IPtNbhd& nbhd, INbhd& fit) override;
};

class Complex0D_ComponentFinder_InitCrvThread : public Complex0D_ComponentFinder_Worker {
public:
    Complex0D_ComponentFinder_InitCrvThread(Complex0D_ComponentFinder* finder, int bvFirst,
                                            int bvLast, int ordFirst, int ordLast)
        : Complex0D_ComponentFinder_Worker(finder, bvFirst, bvLast, ordFirst, ordLast, 3, 3058,
                                           3059) {}

protected:
    void visit(int point, int count, IPtNbhd& nbhd, INbhd& fit) override;
};

class Complex0D_ComponentFinder_InitPAxisThread : public Complex0D_ComponentFinder_Worker {
public:
    Complex0D_ComponentFinder_InitPAxisThread(Complex0D_ComponentFinder* finder, int bvFirst,
                                              int bvLast, int ordFirst, int ordLast)
        : Complex0D_ComponentFinder_Worker(finder, bvFirst, bvLast, ordFirst, ordLast, 3, 3116,
                                           3117) {}

protected:
    void visit(int point, int count, IPtNbhd& nbhd, INbhd& fit) override;
};
