// Merge Scans run on a document as the program runs it, step by step: the
// share of the progress bar each step gets, what the triangulation is asked
// (flags, the global noise level), the scans handed to the temporary files
// and the message when nothing was triangulated, the points the in-memory
// triangulation gets after the global noise reduction, the temporary files' life,
// and the sources after a cancel at every step or an empty triangulation:
// as they were before the merge step, and undo gives back what they were
// before the command.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "commands/gen_combine_point_grids_cmd.h"
#include "document_command_fixture.h"
#include "host/document/command_host_services.h"
#include "host/document/document_command_container.h"
#include "host/document/stand_in_document.h"
#include "host/document/stand_in_target_tri_widget.h"
#include "host/grid/scan_cloud_io.h"
#include "host/grid/stand_in_grid_services.h"
#include "host/grid/stand_in_scan_object.h"
#include "host/mesh/mesh_services.h"
#include "host/mesh/stand_in_envel_util.h"
#include "host/mesh/stand_in_point_enveler.h"
#include "host/registration/registration_services.h"
#include "host/services/stand_in_progress.h"
#include "host_api/inax_envel_util.h"
#include "host_api/ipoint_enveler.h"
#include "runtime/lum_progress_frame.h"
#include "support/point_fingerprint.h"
#include "support/scan_fingerprint.h"
#include "support/scene_scans.h"
#include "support/synthetic_scanner.h"
#include "support/temp_files.h"
#include "tools/point_smoother.h"

namespace {

using CombinePointGridsCmd = GenCombinePointGridsCmd;

bool pathExists(const std::string& path) {
    struct stat info {};
    return stat(path.c_str(), &info) == 0;
}

// What the test doubles saw, for one run.
struct Seen {
    std::vector<int> envelFlags;    // the point enveler's and the utility's
    std::vector<int> scansHanded;   // point counts given to the utility
    std::vector<int> smoothLevels;  // the temporary files' smoothing
    std::string folder;             // the utility's temporary folder
    bool filesDuringRun = false;    // the folder held files when envel began
    bool noTriangles = false;       // envel answers null
    IPtr<INaxPoints> enveled;       // a copy of the points the point enveler got
    std::vector<int> envelTargets;  // the targets of triangles the point enveler got
};
Seen* gSeen = nullptr;

// The host's temporary-file utility, watched.
class WatchedEnvelUtil : public virtual INaxEnvelUtil {
public:
    WatchedEnvelUtil() : real_(new StandInEnvelUtil) {}
    bool queryInterface(const char* name, void* context, bool) override {
        return matchInterfaceName(name, context, static_cast<INaxEnvelUtil*>(this),
                                  INaxEnvelUtil::kInterfaceName);
    }
    const char* className() const override { return "WatchedEnvelUtil"; }
    void setFlags(int flags) override {
        gSeen->envelFlags.push_back(flags);
        real_->setFlags(flags);
    }
    void setMaxDistance(double distance) override { real_->setMaxDistance(distance); }
    bool addScan(INaxScan* scan) override {
        gSeen->scansHanded.push_back(scan ? scan->pointCount() : -1);
        return real_->addScan(scan);
    }
    bool finishInput() override { return real_->finishInput(); }
    bool smooth(int level, int type) override {
        gSeen->smoothLevels.push_back(level);
        return real_->smooth(level, type);
    }
    INaxMesh* envel(double spacing, INaxTargetTriWidget* widget, int flag) override {
        gSeen->folder = real_->folder();
        gSeen->filesDuringRun = pathExists(real_->folder() + "/part-1");
        return gSeen->noTriangles ? nullptr : real_->envel(spacing, widget, flag);
    }
    ~WatchedEnvelUtil() override {
        if (gSeen && gSeen->folder.empty()) gSeen->folder = real_->folder();
    }

private:
    IPtr<StandInEnvelUtil> real_;
};

// The host's point enveler, watched.
class WatchedEnveler : public virtual IPointEnveler {
public:
    WatchedEnveler() {
        void* iface = nullptr;
        real_ = IPtr<INaxUnknown>(StandInPointEnveler::create(&iface));
        enveler_ = static_cast<IPointEnveler*>(iface);
    }
    bool queryInterface(const char* name, void* context, bool) override {
        return matchInterfaceName(name, context, static_cast<IPointEnveler*>(this),
                                  IPointEnveler::kInterfaceName);
    }
    const char* className() const override { return "WatchedEnveler"; }
    INaxMesh* envel(INaxPoints* points, int flags, RealPArray* normals, int target, double edges,
                    int quadric) override {
        gSeen->envelFlags.push_back(flags);
        gSeen->envelTargets.push_back(target);
        gSeen->enveled = IPtr<INaxPoints>(points->copy());
        if (gSeen->noTriangles) return nullptr;
        return enveler_->envel(points, flags, normals, target, edges, quadric);
    }

private:
    IPtr<INaxUnknown> real_;
    IPointEnveler* enveler_ = nullptr;
};

template <class T, class I>
void offerWatched(StandInHook& host) {
    host.removeService(I::kInterfaceName);
    host.addServiceFactory(I::kInterfaceName, [](void** iface) -> INaxUnknown* {
        auto* made = new T;
        *iface = static_cast<I*>(made);
        return made;
    });
}

// Writes the scan as it is to a PTX file and makes that file the scan's
// source of full data, so that reloading reads it back.
bool giveSourceFile(StandInScanObject& object, const std::string& path) {
    ScanCloud cloud;
    saveScanToCloud(object.scan(), cloud);
    if (!writeScenePtx(path, cloud)) return false;
    object.setSourceFile(SourceFile(path), static_cast<int>(cloud.size()));
    return true;
}

// A prompt the command set, with the progress range then running.
struct Prompt {
    std::string text;
    float lo = 0, hi = 0;
};

// The busy display: keeps every prompt with the progress range running
// then, calls a hook on each, and asks for abort from the first prompt that
// begins with a given text.
class StepDisplay : public BusyDisplay {
public:
    void setPrompt(const std::string& text) override {
        BusyDisplay::setPrompt(text);
        Prompt p{text, 0, 0};
        if (progress)
            if (LumProgressFrame* top = progress->topFrame()) {
                p.lo = top->lo;
                p.hi = top->hi;
            }
        prompts.push_back(p);
        if (onPrompt) onPrompt(text);
        if (!abortAt.empty() && text.rfind(abortAt, 0) == 0) requestAbort();
    }

    LumProgress* progress = nullptr;
    std::vector<Prompt> prompts;
    std::function<void(const std::string&)> onPrompt;
    std::string abortAt;
};

// What a run sets in the dialog.
struct Options {
    bool largeData = false;
    int local = 0;
    bool registration = false;
    int global = 0;
    bool deleteIslands = true;
    bool keepPoints = false;
    bool targetOn = false;  // the widget's "Target Triangles"
    int target = 0;
};

class MergeScansRun : public DocumentCommandTest {
protected:
    void addServices() override {
        ASSERT_TRUE(addRegistrationServices(host()));
        ASSERT_TRUE(addMeshServices(host()));
        offerWatched<WatchedEnvelUtil, INaxEnvelUtil>(host());
        offerWatched<WatchedEnveler, IPointEnveler>(host());
        progress_ = new StandInProgress();
        ASSERT_TRUE(host().addService(INaxProgress::kInterfaceName, progress_.get()));
        display_.progress = progress_.get();
    }
    BusyDisplay* display() override { return &display_; }
    void SetUp() override {
        DocumentCommandTest::SetUp();
        gSeen = &seen_;
    }
    void TearDown() override {
        gSeen = nullptr;
        seen_ = Seen();  // the points kept are freed while the host is there
        host().removeService(INaxProgress::kInterfaceName);
        DocumentCommandTest::TearDown();
    }

    // A scan of the plane z = 5 seen along +z, rows x columns cells 0.1
    // apart, with noise of the given deviation, shifted by dx; active.
    StandInDocObject* scan(const std::string& name, double dx, int rows = 20, int columns = 20,
                           double noise = 0.001) {
        IPtr<StandInScan> data(new StandInScan);
        if (rows > 0)
            data = shiftedPlaneScan(dx, rows, columns, noise,
                                    static_cast<uint32_t>(document_.objectCount() + 1));
        IPtr<StandInScanObject> object(new StandInScanObject(data.get()));
        StandInDocObject* o = document_.add(name, object.get());
        std::vector<StandInDocObject*> active = document_.active();
        active.push_back(o);
        document_.setActive(active);
        return o;
    }

    // Runs Merge Scans through its dialog, OK; answers whether "Merged" was
    // built.
    bool run(const Options& o) {
        services_->settings().setInt(0, "Advanced/LDH Flag", o.largeData ? 1 : 0);
        IPtr<CombinePointGridsCmd> command(new CombinePointGridsCmd);
        EXPECT_TRUE(container_->attachCommand(static_cast<IComponentCommand*>(command.get())));
        EXPECT_TRUE(container_->openDialog());
        StandInDialog* d = container_->dialog();
        d->setInt(CombinePointGridsCmd::kLocalNoise, o.local);
        d->setBool(CombinePointGridsCmd::kGlobalReg, o.registration);
        d->setInt(CombinePointGridsCmd::kMaxIterations, 5);
        d->setInt(CombinePointGridsCmd::kGlobalNoise, o.global);
        d->setBool(CombinePointGridsCmd::kDeleteIslands, o.deleteIslands);
        d->setBool(CombinePointGridsCmd::kKeepPoints, o.keepPoints);
        d->setBool(StandInTargetTriWidget::kTargetOnId, o.targetOn);
        d->setInt(StandInTargetTriWidget::kTargetId, o.target);
        EXPECT_TRUE(container_->closeDialog(true)) << "OK closes the command";
        EXPECT_EQ(command->largeData(), o.largeData);
        const bool merged = command->merged();
        container_->detachCommand();
        return merged;
    }

    // The prompt that begins with `text` (null when none was set).
    const Prompt* prompt(const std::string& text) const {
        for (const Prompt& p : display_.prompts)
            if (p.text.rfind(text, 0) == 0) return &p;
        return nullptr;
    }

    StepDisplay display_;
    IPtr<StandInProgress> progress_;
    Seen seen_;
};

// Part `index` of [lo, hi] cut in proportion to the weights (0 takes none).
std::pair<float, float> part(std::vector<float> weights, int index, float lo = 0, float hi = 1) {
    std::vector<float> kept;
    for (float w : weights)
        if (w > 0) kept.push_back(w);
    float sum = 0, before = 0;
    for (size_t k = 0; k < kept.size(); ++k) {
        if (static_cast<int>(k) < index) before += kept[k];
        sum += kept[k];
    }
    const float a = lo + (hi - lo) * before / sum;
    return {a, a + (hi - lo) * kept[static_cast<size_t>(index)] / sum};
}

// The run's weights (reload of full data 1, local noise 0.5, registration 5, merge 3 in
// memory or 10 through temporary files) and the merge's own (selection 3,
// sampling 0.5, global noise 1.5 and triangulation 4 in memory; streaming
// 3, global noise 1 and triangulation 4 through temporary files), a step
// that does not run taking no share: the range running at each step's
// prompt.
TEST_F(MergeScansRun, EachStepGetsItsShareOfTheProgressBar) {
    struct Case {
        Options options;
        std::vector<std::pair<std::string, int>> memoryParts;  // prompt, merge part
        bool reload = false;
    };
    const std::vector<Case> cases = {
        {{false, 1, false, 0},
         {{"Merging Points", 0}, {"Sampling Points", 1}, {"Enveling", 3}},
         true},
        {{false, 0, false, 0}, {{"Merging Points", 0}, {"Sampling Points", 1}, {"Enveling", 3}}},
        {{false, 1, true, 2},
         {{"Merging Points", 0},
          {"Sampling Points", 1},
          {"Reducing Noise (Global)", 2},
          {"Enveling", 3}}},
        {{true, 0, false, 0}, {{"Merging Points", 0}, {"Enveling", 2}}},
        {{true, 2, true, 4},
         {{"Merging Points", 0}, {"Reducing Noise (Global)", 1}, {"Enveling", 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "large " << c.options.largeData << " local "
                                          << c.options.local << " global " << c.options.global);
        document_.setActive({});
        const std::string files[] = {tempPath("merge_run_progress0.ptx"),
                                     tempPath("merge_run_progress1.ptx")};
        for (int k = 0; k < 2; ++k) {
            StandInDocObject* o = scan(k ? "b" : "a", k);
            if (c.reload) {
                ASSERT_TRUE(giveSourceFile(o->scanObject(), files[k]));
            }
        }
        display_.prompts.clear();
        EXPECT_TRUE(run(c.options));
        for (const std::string& path : files)
            std::remove(path.c_str());
        const Options& o = c.options;
        if (c.reload) {
            const Prompt* p = prompt("Preparing data");
            ASSERT_NE(p, nullptr);
            EXPECT_NEAR(p->lo, part({1, 0.5f, 3}, 0).first, 1e-5);
            EXPECT_NEAR(p->hi, part({1, 0.5f, 3}, 0).second, 1e-5);
        }
        const std::vector<float> steps = {c.reload ? 1.0f : 0.0f, o.local ? 0.5f : 0.0f,
                                          o.registration ? 5.0f : 0.0f, o.largeData ? 10.0f : 3.0f};
        int index = 0;
        for (int k = 0; k < 3; ++k)
            index += steps[static_cast<size_t>(k)] > 0;
        const auto [mergeLo, mergeHi] = part(steps, index);
        if (o.local) {
            const Prompt* p = prompt("Reducing Noise (Local)");
            ASSERT_NE(p, nullptr);
            EXPECT_NEAR(p->lo, part(steps, c.reload ? 1 : 0).first, 1e-5);
            EXPECT_NEAR(p->hi, part(steps, c.reload ? 1 : 0).second, 1e-5);
        }
        if (o.registration) {
            const Prompt* p = prompt("Computing Alignment");
            ASSERT_NE(p, nullptr);
            const int at = (c.reload ? 1 : 0) + (o.local ? 1 : 0);
            EXPECT_NEAR(p->lo, part(steps, at).first, 1e-5);
            EXPECT_NEAR(p->hi, part(steps, at).second, 1e-5);
        }
        const std::vector<float> merge =
            o.largeData ? std::vector<float>{3.0f, o.global ? 1.0f : 0.0f, 4.0f}
                        : std::vector<float>{3.0f, 0.5f, o.global ? 1.5f : 0.0f, 4.0f};
        for (const auto& [text, at] : c.memoryParts) {
            const Prompt* p = prompt(text);
            ASSERT_NE(p, nullptr) << text;
            const int shared = at - (at > (o.largeData ? 1 : 2) && !o.global ? 1 : 0);
            const auto [lo, hi] = part(merge, shared, mergeLo, mergeHi);
            EXPECT_NEAR(p->lo, lo, 1e-5) << text;
            EXPECT_NEAR(p->hi, hi, 1e-5) << text;
        }
        EXPECT_EQ(prompt("Reducing Noise (Global)") != nullptr, o.global > 0);
    }
}

// The triangulation flags follow "Delete Small Components" (125 with it, 93
// without), in memory and through temporary files; the global noise level
// reaches the temporary files' smoothing as it is, "Auto" as 4.
TEST_F(MergeScansRun, FlagsAndTheGlobalNoiseLevelReachTheTriangulation) {
    struct Case {
        bool largeData;
        bool deleteIslands;
        int global;
        int flags;
        int level;  // of the temporary files' smoothing; -2: none
    };
    const Case cases[] = {
        {false, true, 0, 125, -2}, {false, false, 2, 93, -2}, {true, true, 0, 125, -2},
        {true, false, 0, 93, -2},  {true, true, 4, 125, 4},   {true, false, 1, 93, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "large " << c.largeData << " islands "
                                          << c.deleteIslands << " global " << c.global);
        seen_ = Seen();
        document_.setActive({});
        scan("a", 0);
        scan("b", 1);
        Options o;
        o.largeData = c.largeData;
        o.deleteIslands = c.deleteIslands;
        o.global = c.global;
        EXPECT_TRUE(run(o));
        EXPECT_EQ(seen_.envelFlags, std::vector<int>{c.flags});
        EXPECT_EQ(seen_.smoothLevels,
                  c.level == -2 ? std::vector<int>{} : std::vector<int>{c.level});
    }
}

// A target of triangles counts only while "Target Triangles" is on: off,
// the triangulation in memory gets none; on, it gets the target, and the
// points were sampled towards it.
TEST_F(MergeScansRun, TheTargetOfTrianglesCountsOnlyWhileItIsOn) {
    struct Case {
        bool on;
        int target;
        int passed;  // the target the point enveler gets
    };
    int untargeted = -1;
    for (const Case& c : {Case{false, 0, 0}, Case{false, 100, 0}, Case{true, 100, 100}}) {
        SCOPED_TRACE(::testing::Message() << "on " << c.on << " target " << c.target);
        seen_ = Seen();
        document_.setActive({});
        scan("a", 0);
        scan("b", 1);
        Options o;
        o.targetOn = c.on;
        o.target = c.target;
        EXPECT_TRUE(run(o));
        EXPECT_EQ(seen_.envelTargets, std::vector<int>{c.passed});
        ASSERT_TRUE(seen_.enveled);
        const int live = seen_.enveled->liveCount();
        if (!c.on)
            untargeted = std::max(untargeted, live);
        else
            EXPECT_LT(live, untargeted / 2) << "sampled towards the target";
    }
}

// In memory the global noise level reaches the module's own point smoother,
// which is not replaced by a double: "Auto" as automatic (-1), an explicit
// level as it is. The points the triangulation gets are those of the merge
// without noise reduction smoothed here as the command smooths them, with
// the expected level and not with the other one. The scans are noisy enough
// for the automatic passes to move them otherwise than level 4 does.
TEST_F(MergeScansRun, InMemoryTheGlobalNoiseLevelReachesThePointSmoother) {
    const std::vector<StandInDocObject*> sources = {scan("a", 0, 20, 20, 0.02),
                                                    scan("b", 1, 20, 20, 0.02)};
    // The points the triangulation gets; undo gives the sources back for
    // the next run.
    auto enveled = [&](int global) {
        seen_ = Seen();
        document_.setActive(sources);
        Options o;
        o.global = global;
        EXPECT_TRUE(run(o));
        EXPECT_TRUE(document_.undo());
        return seen_.enveled;
    };
    const IPtr<INaxPoints> unsmoothed = enveled(0);
    ASSERT_TRUE(unsmoothed);
    const int type = services_->settings().getInt("Advanced/Merge Smooth Type", nullptr);
    auto smoothed = [&](int kind) {
        IPtr<INaxPoints> points(unsmoothed->copy());
        PointSmoother().smoothObject(points.get(), type, kind, true, 0, 96, 0);
        return fingerprintOf(*points).positions;
    };
    EXPECT_NE(smoothed(-1), fingerprintOf(*unsmoothed).positions) << "an automatic pass ran";

    struct Case {
        int global;
        int kind;   // the smoothing that gives the points
        int other;  // one that does not
    };
    const int automatic = 4;  // "Auto", the last of the dialog's levels
    const Case cases[] = {{automatic, -1, 4}, {2, 2, -1}, {3, 3, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "global " << c.global);
        const IPtr<INaxPoints> points = enveled(c.global);
        ASSERT_TRUE(points);
        const std::vector<uint64_t> got = fingerprintOf(*points).positions;
        EXPECT_EQ(got, smoothed(c.kind));
        EXPECT_NE(got, smoothed(c.other));
    }
}

// Through temporary files: a scan of no points is not handed over (nor
// freed), and when nothing is triangulated the message adds the line about
// the working directory only beyond 1024 points.
TEST_F(MergeScansRun, TemporaryFilesSkipEmptyScansAndTellWhyNothingWasTriangulated) {
    scan("a", 0, 16, 32);
    StandInDocObject* empty = scan("empty", 0.5, 0, 0);
    scan("b", 1, 16, 32);
    Options large;
    large.largeData = true;
    EXPECT_TRUE(run(large));
    EXPECT_EQ(seen_.scansHanded, (std::vector<int>{512, 512}));
    EXPECT_FALSE(empty->scanObject().dataDiscarded()) << "not freed either";

    struct Case {
        int rows, columns;  // of the second scan, beside one of 512 points
        std::string text;
    };
    const Case cases[] = {
        {16, 32, "Envel yielded no triangles.\n"},
        {27, 19,
         "Envel yielded no triangles.\nCheck for sufficient space in the working directory."},
    };
    for (const Case& c : cases) {
        seen_ = Seen();
        seen_.noTriangles = true;
        services_->simpleDlg().clear();
        document_.setActive({});
        scan("c", 0, 16, 32);
        scan("d", 1, c.rows, c.columns);
        EXPECT_FALSE(run(large));
        ASSERT_EQ(services_->simpleDlg().messages().size(), 1u);
        EXPECT_EQ(services_->simpleDlg().messages()[0].text, c.text);
    }
}

// The temporary files exist while the triangulation runs and are gone
// after success, after a cancel and after nothing was triangulated; with
// $TMPDIR below a regular file nothing can be written, the user is told
// and nothing is left.
TEST_F(MergeScansRun, TemporaryFilesGoWhateverTheEnd) {
    struct Case {
        const char* name;
        std::string abortAt;
        bool noTriangles;
        bool merged;
    };
    const Case cases[] = {
        {"success", "", false, true},
        {"cancel", "Enveling", false, false},
        {"no triangles", "", true, false},
    };
    Options large;
    large.largeData = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen_ = Seen();
        seen_.noTriangles = c.noTriangles;
        display_.abortAt = c.abortAt;
        display_.requestAbort(false);
        document_.setActive({});
        scan("a", 0);
        scan("b", 1);
        EXPECT_EQ(run(large), c.merged);
        EXPECT_TRUE(seen_.filesDuringRun) << seen_.folder;
        ASSERT_FALSE(seen_.folder.empty());
        EXPECT_FALSE(pathExists(seen_.folder));
    }
    display_.abortAt.clear();
    display_.requestAbort(false);

    const std::string blocker = tempPath("merge_run_blocker");
    std::ofstream(blocker) << "x";
    std::optional<TmpdirSetting> below(std::in_place, blocker);
    seen_ = Seen();
    services_->simpleDlg().clear();
    document_.setActive({});
    const std::vector<StandInDocObject*> kept = {scan("c", 0), scan("d", 1)};
    auto fingerprints = [&kept] {
        std::ostringstream text;
        for (StandInDocObject* o : kept)
            PrintTo(fingerprintOf(o->scanObject().scan()), &text);
        return text.str();
    };
    const std::string sources = fingerprints();
    const bool merged = run(large);
    below.reset();
    std::remove(blocker.c_str());
    EXPECT_FALSE(merged);
    ASSERT_EQ(services_->simpleDlg().messages().size(), 1u);
    EXPECT_EQ(services_->simpleDlg().messages()[0].text, "Can't write data to temporary files.");
    EXPECT_TRUE(seen_.folder.empty() || !pathExists(seen_.folder)) << seen_.folder;
    EXPECT_EQ(fingerprints(), sources);
    for (StandInDocObject* o : kept)
        EXPECT_TRUE(o->isVisible() && o->scanObject().isResident(0, 0, 1)) << o->name();
}

// A cancel at every step, and a triangulation that yields nothing, build
// no object: the sources stay, as they were before the merge step when the
// merge step had begun (the finished preparation steps stay); undo gives
// back every source as it was before the command.
TEST_F(MergeScansRun, ACancelAtEveryStepOrNoTrianglesGivesTheSourcesBack) {
    struct Case {
        bool largeData;
        std::string abortAt;  // empty: nothing triangulated
        bool inMerge;         // the merge step had begun
        bool reload = false;  // the scans hold reduced data of a file
    };
    const std::vector<Case> cases = {
        {false, "Preparing data", false, true},
        {true, "Preparing data", false, true},
        {false, "Reducing Noise (Local)", false},
        {false, "Computing Alignment", false},
        {false, "Merging Points", true},
        {false, "Sampling Points", true},
        {false, "Reducing Noise (Global)", true},
        {false, "Enveling Points", true},
        {false, "", true},
        {true, "Reducing Noise (Local)", false},
        {true, "Computing Alignment", false},
        {true, "Merging Points", true},
        {true, "Reducing Noise (Global)", true},
        {true, "Enveling Points", true},
        {true, "", true},
    };
    std::vector<std::unique_ptr<StandInDocument>> documents;
    std::vector<std::string> files;
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "large " << c.largeData << " cancel at '" << c.abortAt << "'");
        // A document of its own for each case.
        documents.push_back(std::make_unique<StandInDocument>());
        StandInDocument& document = *documents.back();
        services_->setDocument(&document);
        container_ = new DocumentCommandContainer(document);
        seen_ = Seen();
        seen_.noTriangles = c.abortAt.empty();
        display_.requestAbort(false);
        display_.abortAt = c.abortAt;
        std::vector<StandInDocObject*> sources;
        for (int k = 0; k < 3; ++k) {
            IPtr<StandInScan> data =
                shiftedPlaneScan(0.7 * k, 20, 20, 0.001, static_cast<uint32_t>(k + 1));
            IPtr<StandInScanObject> object(new StandInScanObject(data.get()));
            if (c.reload) {
                files.push_back(tempPath("merge_run_source" + std::to_string(k) + ".ptx"));
                ASSERT_TRUE(giveSourceFile(*object, files.back()));
            }
            sources.push_back(document.add("s" + std::to_string(k), object.get()));
        }
        // One of them placed: the merge bakes its placement.
        sources[2]->setPlacement(Matrix4::translation(NaxVector(0, 0, 0.01)));
        document.setActive(sources);
        auto describe = [&document] {
            std::string text;
            for (int i = 0; i < document.objectCount(); ++i) {
                StandInDocObject* o = document.object(i);
                std::ostringstream one;
                if (o->isScan()) PrintTo(fingerprintOf(o->scanObject().scan()), &one);
                text += o->name() + (o->isVisible() ? "" : " hidden") +
                        (o->isScan() && !o->scanObject().isResident(0, 0, 1) ? " paged out" : "") +
                        ": " + one.str() + "\n";
            }
            return text;
        };
        const std::string before = describe();
        std::string atMerge;
        display_.onPrompt = [&](const std::string& text) {
            if (text.rfind("Merging Points", 0) == 0) atMerge = describe();
        };
        Options o;
        o.largeData = c.largeData;
        o.local = 1;
        o.registration = true;
        o.global = 1;
        EXPECT_FALSE(run(o));
        display_.onPrompt = nullptr;
        display_.abortAt.clear();
        display_.requestAbort(false);
        ASSERT_EQ(document.objectCount(), 3) << "no object built, none removed";
        for (StandInDocObject* s : sources) {
            EXPECT_TRUE(s->isScan() && s->isVisible()) << s->name();
            EXPECT_TRUE(services_->gfxDoc().isAttached(s)) << s->name();
            EXPECT_TRUE(s->scanObject().isResident(0, 0, 1)) << s->name();
        }
        if (c.inMerge) {
            ASSERT_FALSE(atMerge.empty());
            EXPECT_EQ(describe(), atMerge);
        }
        ASSERT_TRUE(document.undo());
        EXPECT_EQ(describe(), before);
    }
    container_ = new DocumentCommandContainer(document_);
    services_->setDocument(&document_);
    for (const std::string& path : files)
        std::remove(path.c_str());
}

}  // namespace
