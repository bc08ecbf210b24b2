#include "runtime/nax_thread_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <vector>

#include "frame/progress_callback_base.h"
#include "host/services/stand_in_progress.h"
#include "host/services/stand_in_settings_store.h"
#include "runtime/lum_thread_count.h"
#include "runtime/out_of_memory.h"
#include "runtime/section_counting_manager.h"
#include "runtime/thread_seam.h"
#include "support/host_fixture.h"

namespace {

using namespace std::chrono_literals;

constexpr const char kMaxThreads[] = "Advanced/Max Number of Threads";
// Installed through the thread seam in SetUp, so the expected counts do not depend on the machine
// that runs the tests.
constexpr int kProcessors = 4;

// What the workers of one run saw.
struct RunRecord {
    // Guards begun, threads and runs. The two counters are atomic because they change outside this
    // lock.
    std::mutex mutex;
    std::vector<int> begun;  // worker indices in the order their work began
    std::vector<std::thread::id> threads;
    std::vector<int> runs;  // how often each worker ran
    std::atomic<int> running{0};
    std::atomic<int> maxRunning{0};

    explicit RunRecord(int n) : threads(n), runs(n, 0) {}

    // Raises maxRunning to the highest number of workers seen inside at once. A failed exchange
    // reloads seen, so the loop ends as soon as another thread has stored an equal or higher
    // value: with now = 2, finding 3 there stops it. The count is taken before the lock, so
    // waiting for the mutex does not hide an overlap.
    void enter(int i) {
        const int now = running.fetch_add(1) + 1;
        int seen = maxRunning.load();
        while (now > seen && !maxRunning.compare_exchange_weak(seen, now)) {
        }
        std::lock_guard lock(mutex);
        begun.push_back(i);
        threads[i] = std::this_thread::get_id();
        ++runs[i];
    }
    void leave() { running.fetch_sub(1); }
};

// A worker whose work is a function of itself.
class FunctionWorker : public NaxThreadPoolWorker {
public:
    FunctionWorker(RunRecord* record, std::function<void(NaxThreadPoolWorker&)> body = {})
        : record_(record), body_(std::move(body)) {}
    // The entry is logged before the body runs, so a worker whose body throws still counts as
    // having run. leave() is reached only when the body returns.
    void run() override {
        record_->enter(index());
        if (body_) body_(*this);
        record_->leave();
    }

private:
    RunRecord* record_;
    std::function<void(NaxThreadPoolWorker&)> body_;
};

// Puts a new worker into each slot, all with a copy of the same body; what the body captures by
// reference is therefore shared between threads. The record must outlive the run and have a slot
// for each worker, since enter() indexes it by worker index.
void fill(NaxThreadPool& pool, RunRecord& record,
          const std::function<void(NaxThreadPoolWorker&)>& body = {}) {
    for (int i = 0; i < pool.numWorkers(); ++i)
        pool.setWorker(i, new FunctionWorker(&record, body));
}

// Refuses the thread start of the workers whose index bit is set.
std::atomic<unsigned> gRefused{0};
// Answers true to refuse a start. With 0b00100 in gRefused, worker 2 is refused and the others
// pass. Threads that are not pool workers pass as well, and the index test keeps a negative index
// out of the shift.
bool refuseMarked(const NaxThreadClass* thread) {
    const auto* worker = dynamic_cast<const NaxThreadPoolWorker*>(thread);
    return worker && worker->index() >= 0 && (gRefused.load() >> worker->index()) & 1u;
}

class ThreadPoolTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        thread_seam::setProcessorCount(kProcessors);
        progress_ = new StandInProgress;
        host().addService(INaxProgress::kInterfaceName, progress_);
        settings_ = new StandInSettingsStore;
        host().addService(IDataStore::kInterfaceName, settings_);
        manager_ = new SectionCountingManager;
        host().addService(NaxMM::INaxMManager::kInterfaceName, manager_);
    }
    // The refusal hook, the processor count and gRefused are global, so they would leak into the
    // next test if they were not put back here.
    void TearDown() override {
        thread_seam::restore();
        gRefused.store(0);
        HostTest::TearDown();
    }

    StandInProgress& progress() { return *progress_; }
    StandInSettingsStore& settings() { return *settings_; }
    SectionCountingManager& manager() { return *manager_; }

    // Reads the record without its lock, so it may be called only after run() has returned. It
    // also catches a worker that ran twice.
    void expectEveryWorkerRanOnce(const RunRecord& record) {
        for (size_t i = 0; i < record.runs.size(); ++i)
            EXPECT_EQ(record.runs[i], 1) << "worker " << i;
    }

private:
    StandInProgress* progress_ = nullptr;
    StandInSettingsStore* settings_ = nullptr;
    SectionCountingManager* manager_ = nullptr;
};

TEST_F(ThreadPoolTest, ThreadCountIsCappedBySetting) {
    struct Case {
        const char* name;
        bool set;
        int value;
        int expected;
    };
    // The setting can only lower the count: 2 of 4 processors gives 2, while 9 leaves 4. Values
    // below 1 are raised to 1, so the result is never zero.
    const Case cases[] = {
        {"no setting", false, 0, kProcessors},
        {"below", true, 2, 2},
        {"equal", true, kProcessors, kProcessors},
        {"above is ignored", true, 9, kProcessors},
        {"one", true, 1, 1},
        {"zero counts as one", true, 0, 1},
        {"negative counts as one", true, -3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case registers a fresh store under the same interface name, so a value from the
        // case before does not carry over.
        StandInSettingsStore* store = new StandInSettingsStore;
        host().addService(IDataStore::kInterfaceName, store);
        if (c.set) store->setInt(0, kMaxThreads, c.value);
        EXPECT_EQ(lumThreadCount(), c.expected);
        EXPECT_EQ(isSingleThreadCount(), c.expected == 1);
    }
    // Without a settings service the processor count alone decides, first 4 and then 1.
    host().removeService(IDataStore::kInterfaceName);
    EXPECT_EQ(lumThreadCount(), kProcessors);
    thread_seam::setProcessorCount(1);
    EXPECT_EQ(lumThreadCount(), 1);
}

TEST_F(ThreadPoolTest, OpenParallelSectionMeansOneThread) {
    manager().enterParallelSection();
    EXPECT_EQ(lumThreadCount(), 1);
    // The constructor is not asked for single-threaded work here; the open section alone brings
    // that about.
    NaxThreadPool pool(3, false);
    EXPECT_TRUE(pool.isSingleThreaded());
    manager().leaveParallelSection();
    EXPECT_EQ(lumThreadCount(), kProcessors);
}

TEST_F(ThreadPoolTest, OneThreadPoolRunsWorkersInlineInIndexOrder) {
    struct Case {
        const char* name;
        bool singleThreaded;
        int setting;  // -100: none
    };
    const Case cases[] = {
        {"asked for", true, -100}, {"setting at one", false, 1}, {"setting at zero", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The store keeps its value from one case to the next, so the case marked -100 sees no
        // setting only because it comes first.
        if (c.setting != -100) settings().setInt(0, kMaxThreads, c.setting);
        RunRecord record(5);
        NaxThreadPool pool(5, c.singleThreaded);
        EXPECT_TRUE(pool.isSingleThreaded());
        fill(pool, record);
        pool.run(5);
        EXPECT_EQ(record.begun, (std::vector<int>{0, 1, 2, 3, 4}));
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(record.threads[i], std::this_thread::get_id());
            EXPECT_FALSE(pool.worker(i)->isStarted()) << "an inline worker sets no flags";
        }
        EXPECT_EQ(pool.activeThreads(), 1);
    }
    // Three cases with one run(5) each make three sections. The section is opened even though the
    // workers then run inline.
    EXPECT_EQ(manager().entered.load(), 3) << "a run asking for several threads opens a section";
    EXPECT_EQ(manager().left.load(), 3);
}

TEST_F(ThreadPoolTest, SixWorkersOnTwoThreadsStartInIndexOrder) {
    constexpr int kWorkers = 6;
    RunRecord record(kWorkers);
    std::mutex gateMutex;
    std::condition_variable gateChanged;
    std::vector<int> begun;
    std::set<int> released;

    NaxThreadPool pool(kWorkers, false);
    ASSERT_FALSE(pool.isSingleThreaded());
    // Each worker announces its index and then blocks until the controller releases that index. It
    // gives up the gate before it reports, so the gate is not held while pool code runs.
    fill(pool, record, [&](NaxThreadPoolWorker& worker) {
        std::unique_lock lock(gateMutex);
        begun.push_back(worker.index());
        gateChanged.notify_all();
        gateChanged.wait(lock, [&] { return released.count(worker.index()) != 0; });
        lock.unlock();
        worker.reportProgress(1.0);
    });

    // Releases the blocked workers one at a time, not in index order, and
    // checks which worker's thread the pool starts next.
    std::vector<std::vector<int>> startedAfter;
    // run() blocks the test's own thread until the workers are done, so the releases have to come
    // from another thread.
    std::thread controller([&] {
        // Each entry names a worker that is running at that moment. With 0 and 1 running,
        // releasing 1 lets 2 start; releasing 0 lets 3 start; then 3 makes room for 4, and 2 for
        // 5. The last two releases start nobody.
        const int releaseOrder[] = {1, 0, 3, 2, 5, 4};
        std::unique_lock lock(gateMutex);
        for (int r = 0; r < kWorkers; ++r) {
            // Two workers must have begun before the first release, and one more before each
            // further release, up to six: 2, 3, 4, 5, 6, 6.
            const size_t expected = std::min<size_t>(r + 2, kWorkers);
            if (!gateChanged.wait_for(lock, 60s, [&] { return begun.size() >= expected; })) break;
            // The snapshot is taken under the gate before the release, so its last entry is the
            // worker started by the previous release. If the wait times out, the loop ends early
            // and the size check after the run fails.
            startedAfter.push_back(begun);
            released.insert(releaseOrder[r]);
            gateChanged.notify_all();
        }
        for (int i = 0; i < kWorkers; ++i)
            released.insert(i);  // never leave a worker blocked
        gateChanged.notify_all();
    });
    pool.run(2);
    // The controller must be joined before startedAfter is read, and before its thread object is
    // destroyed.
    controller.join();

    ASSERT_EQ(startedAfter.size(), 6u);
    // The first two threads race for the gate, so either may be logged first; sorting removes that
    // order.
    std::vector<int> firstTwo = startedAfter[0];
    std::sort(firstTwo.begin(), firstTwo.end());
    EXPECT_EQ(firstTwo, (std::vector<int>{0, 1}));
    for (int r = 1; r <= 4; ++r)
        EXPECT_EQ(startedAfter[r].back(), r + 1) << "each arrival starts the next index";
    EXPECT_LE(record.maxRunning.load(), 2);
    EXPECT_EQ(pool.activeThreads(), 2);
    expectEveryWorkerRanOnce(record);
    // A threaded run leaves the started, finished and joined flags set, unlike the inline run
    // above, which sets no started flag.
    for (int i = 0; i < kWorkers; ++i) {
        EXPECT_NE(record.threads[i], std::this_thread::get_id());
        EXPECT_TRUE(pool.worker(i)->isStarted());
        EXPECT_TRUE(pool.worker(i)->isFinished());
        EXPECT_TRUE(pool.worker(i)->isJoined());
        EXPECT_FALSE(pool.worker(i)->isRunning());
    }
    EXPECT_EQ(manager().entered.load(), 1);
    EXPECT_EQ(manager().left.load(), 1);
    EXPECT_EQ(manager().openSections(), 0);
    EXPECT_EQ(progress().foreignUpdates(), 0) << "update only on the calling thread";
    ASSERT_GT(progress().updateCount(), 0);
    EXPECT_FLOAT_EQ(progress().updates().back().fraction, 1.0f);
}

TEST_F(ThreadPoolTest, MoreThreadsThanWorkersUseOneThreadEach) {
    RunRecord record(3);
    std::atomic<int> present{0};
    NaxThreadPool pool(3, false);
    fill(pool, record, [&](NaxThreadPoolWorker&) {
        present.fetch_add(1);
        // Only three threads at once can all be here together (the
        // deadline, a minute, only keeps a pool that runs fewer from
        // hanging the test).
        const auto until = std::chrono::steady_clock::now() + 60s;
        while (present.load() < 3 && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(100us);
    });
    // The limit of 8 is cut to the number of workers. Each worker waits for the other two, so
    // present reaches 3 while all of them are still running.
    pool.run(8);
    EXPECT_EQ(present.load(), 3);
    EXPECT_EQ(record.maxRunning.load(), 3);
    EXPECT_EQ(pool.activeThreads(), 3);
}

TEST_F(ThreadPoolTest, CancellationStopsNewWorkersAndJoinsStartedOnes) {
    constexpr int kWorkers = 6;
    RunRecord record(kWorkers);
    NaxThreadPool pool(kWorkers, false);
    pool.setCheckCancel(true);
    // The cancel arrives with the third host update. These come from the calling thread, so the
    // workers have to keep it awake with their reports.
    progress().cancelAtUpdate(3);
    // Each worker reports until the run is cancelled: every report wakes the
    // calling thread, whose updates count towards the third (the bound, over
    // a minute, only keeps a broken pool from hanging the test).
    fill(pool, record, [](NaxThreadPoolWorker& worker) {
        for (int i = 0; i < 1000000; ++i) {
            // A false answer is how a running worker learns of the cancel; the pool does not
            // interrupt it.
            if (!worker.reportProgress(i % 100, 100)) return;
            std::this_thread::sleep_for(50us);
        }
    });
    pool.run(2);

    EXPECT_TRUE(pool.isAborted());
    // Workers 0 and 1 hold both threads until the cancel, so no slot comes free for worker 2
    // before it. Workers 2 to 5 therefore have neither a started nor a joined flag, and only the
    // first two have to be joined.
    for (int i = 0; i < kWorkers; ++i) {
        SCOPED_TRACE(i);
        const bool first = i < 2;
        EXPECT_EQ(record.runs[i], first ? 1 : 0);
        EXPECT_EQ(pool.worker(i)->isStarted(), first);
        EXPECT_EQ(pool.worker(i)->isJoined(), first);
        EXPECT_FALSE(pool.worker(i)->isRunning());
    }
    EXPECT_EQ(progress().foreignUpdates(), 0);
    EXPECT_EQ(manager().openSections(), 0);

    pool.setProgressRange(0, 100);
    EXPECT_FALSE(pool.isAborted()) << "a new range clears the abort";
}

TEST_F(ThreadPoolTest, NestedPoolRunsInlineOnTheWorkerThread) {
    constexpr int kOuter = 2, kInner = 3;
    RunRecord outer(kOuter);
    std::mutex mutex;
    std::vector<int> innerCounts(kOuter, 0);
    std::vector<std::vector<int>> innerOrder(kOuter);
    std::vector<bool> innerOnOuterThread(kOuter, true);
    std::vector<bool> innerSingle(kOuter, false);

    NaxThreadPool pool(kOuter, false);
    fill(pool, outer, [&](NaxThreadPoolWorker& worker) {
        const int o = worker.index();
        // The outer run holds a parallel section open, so the count is already 1 on this thread
        // and the nested pool becomes single-threaded without being asked.
        const int count = lumThreadCount();
        const std::thread::id outerThread = std::this_thread::get_id();
        // Declared before the nested pool so that it is destroyed after it; the nested workers
        // keep a pointer to this record.
        RunRecord inner(kInner);
        NaxThreadPool nested(kInner, false);
        fill(nested, inner, [](NaxThreadPoolWorker& w) { w.reportProgress(1.0); });
        nested.run(kInner);
        // The lock is needed although each worker writes only its own element: std::vector<bool>
        // packs its elements into shared words, so neighbouring writes would race.
        std::lock_guard lock(mutex);
        innerCounts[o] = count;
        innerSingle[o] = nested.isSingleThreaded();
        innerOrder[o] = inner.begun;
        for (const std::thread::id& id : inner.threads)
            innerOnOuterThread[o] = innerOnOuterThread[o] && id == outerThread;
    });
    pool.run(kOuter);

    for (int o = 0; o < kOuter; ++o) {
        SCOPED_TRACE(o);
        EXPECT_EQ(innerCounts[o], 1);
        EXPECT_TRUE(innerSingle[o]);
        EXPECT_EQ(innerOrder[o], (std::vector<int>{0, 1, 2}));
        EXPECT_TRUE(innerOnOuterThread[o]);
    }
    // The nested runs ask for several threads too, so the test does not fix the number of
    // sections, only that each one entered was left.
    EXPECT_EQ(manager().entered.load(), manager().left.load());
    EXPECT_EQ(manager().openSections(), 0);
    EXPECT_EQ(lumThreadCount(), kProcessors);
    EXPECT_EQ(progress().foreignUpdates(), 0) << "nested reports stay off the host display";
}

TEST_F(ThreadPoolTest, NestedPoolAsksForCancelInsteadOfUpdating) {
    constexpr int kInner = 3;
    std::mutex mutex;
    std::vector<std::vector<int>> innerRuns;
    std::vector<bool> innerAborted;

    RunRecord outer(2);
    NaxThreadPool pool(2, false);
    fill(pool, outer, [&](NaxThreadPoolWorker&) {
        RunRecord inner(kInner);
        NaxThreadPool nested(kInner, false);
        nested.setCheckCancel(true);
        fill(nested, inner, [](NaxThreadPoolWorker& w) { w.reportProgress(1.0); });
        nested.run(kInner);
        // Both outer workers append to these vectors. The runs are copied because the inner record
        // ends with this call, and the order of arrival does not matter as both entries must be
        // equal.
        std::lock_guard lock(mutex);
        innerRuns.push_back(inner.runs);
        innerAborted.push_back(nested.isAborted());
    });
    progress().cancel();  // the outer run does not check; the nested ones do
    pool.run(2);

    ASSERT_EQ(innerRuns.size(), 2u);
    // Inner worker 0 runs, its report finds the cancel already set, and the nested pool skips
    // workers 1 and 2. This leaves {1, 0, 0} under each outer worker.
    for (size_t o = 0; o < 2; ++o) {
        EXPECT_EQ(innerRuns[o], (std::vector<int>{1, 0, 0}));
        EXPECT_TRUE(innerAborted[o]);
    }
    EXPECT_FALSE(pool.isAborted());
    EXPECT_GE(progress().cancelPolls(), 2);
    EXPECT_EQ(progress().foreignUpdates(), 0);
}

TEST_F(ThreadPoolTest, FailedThreadStartsRunTheRestInline) {
    thread_seam::setStartRefusal(&refuseMarked);
    struct Case {
        const char* name;
        unsigned refused;  // bit i: worker i's thread cannot be created
        std::vector<bool> onThread;
    };
    // After one refused start the pool tries no further threads. With only worker 1 refused,
    // workers 2 to 4 also run inline although their bits are clear. In the refill case the first
    // three start, and the refusal comes when worker 3 is due to take over a freed slot.
    const Case cases[] = {
        {"no thread at all", 0b11111u, {false, false, false, false, false}},
        {"second start fails", 0b00010u, {true, false, false, false, false}},
        {"third start fails after quick arrivals", 0b00100u, {true, true, false, false, false}},
        {"a refill start fails", 0b01000u, {true, true, true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gRefused.store(c.refused);
        // Starts each case with an empty record, so the check on foreign updates below speaks for
        // this case alone.
        progress().clearRecord();
        RunRecord record(5);
        NaxThreadPool pool(5, false);
        // The threaded workers keep reporting while the calling thread runs
        // the others: their reports must not reach the host from their threads.
        fill(pool, record, [&](NaxThreadPoolWorker& worker) {
            // In the quick case a worker sends two reports without sleeping, so the first two may
            // be done before the third start is refused. Otherwise 21 reports with pauses keep the
            // threads busy while the calling thread works.
            const bool quick = c.refused == 0b00100u;
            for (int i = 0; i <= (quick ? 1 : 20); ++i) {
                worker.reportProgress(i, 20);
                if (!quick) std::this_thread::sleep_for(200us);
            }
        });
        pool.run(3);
        expectEveryWorkerRanOnce(record);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(record.threads[i] != std::this_thread::get_id(), c.onThread[i]) << i;
            EXPECT_FALSE(pool.worker(i)->isRunning());
        }
        EXPECT_EQ(progress().foreignUpdates(), 0);
        EXPECT_EQ(pool.count(), 0);
    }
    EXPECT_EQ(manager().openSections(), 0);
}

// A worker that fails (a failed allocation) stops the run as a cancel does;
// once every started thread is joined, the run raises its exception on the
// calling thread. Of several failures a reported out-of-memory end wins.
TEST_F(ThreadPoolTest, AFailedWorkerStopsTheRunAndRaisesOnTheCallingThread) {
    thread_seam::setStartRefusal(&refuseMarked);
    struct Case {
        const char* name;
        bool singleThreaded;
        unsigned refused;        // bit i: worker i's thread cannot be created
        unsigned plainFailure;   // bit i: worker i throws std::bad_alloc
        unsigned reportedEnd;    // bit i: worker i throws OutOfMemoryEnd
        bool expectReportedEnd;  // the run raises the OutOfMemoryEnd
        std::vector<bool> ran;   // which workers must have run
    };
    // With two threads, a failure in worker 0 or 1 ends the run before worker 2 starts. In the
    // refused case workers 0 and 1 run on threads, worker 2 fails inline on the calling thread,
    // and workers 3 to 5 are never reached.
    const Case cases[] = {
        {"on threads", false, 0u, 0b00010u, 0u, false, {true, true, false, false, false, false}},
        {"inline", true, 0u, 0b00010u, 0u, false, {true, true, false, false, false, false}},
        {"inline after a refused start",
         false,
         0b00100u,
         0b00100u,
         0u,
         false,
         {true, true, true, false, false, false}},
        {"a reported end wins",
         false,
         0u,
         0b00001u,
         0b00010u,
         true,
         {true, true, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        gRefused.store(c.refused);
        RunRecord record(6);
        NaxThreadPool pool(6, c.singleThreaded);
        std::atomic<int> failed{0};
        // Counts the failing workers: 0b00001 and 0b00010 together give 2.
        const int failures = __builtin_popcount(c.plainFailure | c.reportedEnd);
        // The first two workers start together on threads; a failing worker
        // among them runs alongside the other.
        const bool alongside = !c.singleThreaded && ((c.plainFailure | c.reportedEnd) & 0b11u) != 0;
        fill(pool, record, [&](NaxThreadPoolWorker& worker) {
            const unsigned bit = 1u << worker.index();
            if (c.plainFailure & bit || c.reportedEnd & bit) {
                // Every failing worker throws, whatever the order they came in.
                failed.fetch_add(1);
                // Holds each failing worker until all of them have arrived, so that in the last
                // case both exceptions are really thrown. Inline this would wait for ever with two
                // failures, since the second worker could not begin, hence the singleThreaded
                // test.
                while (!c.singleThreaded && failed.load() < failures)
                    std::this_thread::yield();
                if (c.reportedEnd & bit) throw OutOfMemoryEnd();
                throw std::bad_alloc();
            }
            // The others go on until they learn of the failure when the
            // failing worker runs alongside them, however late its thread
            // starts (the bound, over a minute, only keeps a broken pool from
            // hanging the test); otherwise it comes after them, and they end
            // after a few reports.
            const int reports = alongside ? 1000000 : 200;
            for (int i = 0; i < reports && worker.reportProgress(i % 200, 200); ++i)
                std::this_thread::sleep_for(50us);
        });
        bool raised = false;
        bool reportedEnd = false;
        try {
            pool.run(2);
        } catch (const OutOfMemoryEnd&) {
            raised = reportedEnd = true;
        } catch (const std::bad_alloc&) {
            raised = true;
        }
        EXPECT_TRUE(raised);
        EXPECT_EQ(reportedEnd, c.expectReportedEnd);
        EXPECT_TRUE(pool.isAborted());
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(record.runs[i] > 0, c.ran[i]) << i;
            EXPECT_FALSE(pool.worker(i)->isRunning()) << i;
        }
        EXPECT_EQ(manager().openSections(), 0);
    }
}

TEST_F(ThreadPoolTest, RunOfZeroOrLessStillRunsEveryWorker) {
    // A limit below 1 must not leave the workers undone.
    for (int n : {0, -2}) {
        SCOPED_TRACE(n);
        RunRecord record(3);
        NaxThreadPool pool(3, false);
        fill(pool, record);
        pool.run(n);
        expectEveryWorkerRanOnce(record);
    }
    NaxThreadPool empty(0, false);
    empty.run(4);  // nothing to do
    NaxThreadPool negative(-3, false);
    EXPECT_EQ(negative.numWorkers(), 0);

    RunRecord record(4);
    // Slots without a worker are skipped. The record still needs four entries, because the workers
    // log under their slot indices 1 and 3.
    NaxThreadPool gaps(4, false);
    gaps.setWorker(1, new FunctionWorker(&record));
    gaps.setWorker(3, new FunctionWorker(&record));
    gaps.run(4);
    EXPECT_EQ(record.runs, (std::vector<int>{0, 1, 0, 1}));
}

TEST_F(ThreadPoolTest, ProgressFollowsTheMixinSettings) {
    struct Case {
        const char* name;
        bool sink;
        bool quiet;
        bool expectUpdates;
    };
    const Case cases[] = {
        {"on", true, false, true}, {"quiet", true, true, false}, {"off", false, false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        progress().clearRecord();
        ProgressCallbackBase mixin;
        if (c.sink) mixin.setProgressSink(true);
        mixin.setRangePercent(20, 60);
        if (c.quiet) mixin.enableReporting(false);

        RunRecord record(4);
        NaxThreadPool pool(4, false);
        pool.setCheckCancel(true);  // a mixin that does not report turns it off
        // Has to follow setCheckCancel, because it replaces that choice with the mixin's own; the
        // poll check at the end of the loop depends on this order.
        pool.setProgress(mixin);
        fill(pool, record, [](NaxThreadPoolWorker& worker) {
            for (int i = 1; i <= 10; ++i)
                worker.reportProgress(i, 10);
        });
        pool.run(4);
        const std::vector<StandInProgress::Update> updates = progress().updates();
        EXPECT_EQ(!updates.empty(), c.expectUpdates);
        // The range of 20 to 60 percent maps to fractions 0.2 to 0.6, with a small tolerance for
        // float rounding. Once all four workers have sent 10 of 10, the last update stands at the
        // upper end.
        for (const auto& u : updates) {
            EXPECT_GE(u.fraction, 0.2f - 1e-6f);
            EXPECT_LE(u.fraction, 0.6f + 1e-6f);
        }
        if (c.expectUpdates) {
            EXPECT_FLOAT_EQ(updates.back().fraction, 0.6f);
        }
        // Cancel checking follows the mixin: on by default, off with reporting.
        EXPECT_EQ(progress().cancelPolls() > 0, c.expectUpdates);
    }
}

TEST_F(ThreadPoolTest, InlineReportsPollAtOnceAndNothingForAnEmptyCount) {
    RunRecord record(2);
    NaxThreadPool pool(2, true);
    std::vector<bool> answers;
    // Both workers run on the calling thread, so answers needs no lock.
    fill(pool, record, [&](NaxThreadPoolWorker& worker) {
        answers.push_back(worker.reportProgress(3, 0));  // sends nothing
        answers.push_back(worker.reportProgress(1, 2));  // sends at once
    });
    pool.run(2);
    EXPECT_EQ(answers, (std::vector<bool>{true, true, true, true}));
    const std::vector<StandInProgress::Update> updates = progress().updates();
    ASSERT_EQ(updates.size(), 2u);
    // The pool averages the last report of each worker: worker 0 at one half gives (0.5 + 0) / 2 =
    // 0.25, and worker 1 at one half then gives (0.5 + 0.5) / 2 = 0.5. The reports with a count of
    // 0 add no update, yet they answer true.
    EXPECT_FLOAT_EQ(updates[0].fraction, 0.25f);
    EXPECT_FLOAT_EQ(updates[1].fraction, 0.5f);

    // A cancel seen inline stops after the worker during which it came.
    progress().cancelAtUpdate(1);
    RunRecord again(3);
    NaxThreadPool cancelled(3, true);
    cancelled.setCheckCancel(true);
    fill(cancelled, again, [](NaxThreadPoolWorker& worker) { worker.reportProgress(1.0); });
    cancelled.run(3);
    EXPECT_TRUE(cancelled.isAborted());
    EXPECT_EQ(again.runs, (std::vector<int>{1, 0, 0}));
}

// The sum is atomic because two workers may add to it at once. Their shares are 0 + 10 and 1 + 10,
// which makes 21.
struct Halves {
    std::atomic<int> sum{0};
    void work(NaxThreadPoolWorker* worker) { sum.fetch_add(worker->index() + 10); }
};

TEST_F(ThreadPoolTest, MethodWorkerRunsTheMemberFunction) {
    Halves halves;
    NaxThreadPool pool(2, false);
    for (int i = 0; i < 2; ++i)
        pool.setWorker(i, new NaxThreadMethodWorker<Halves>(&halves, &Halves::work));
    // The worker knows its index, the number of workers and its pool as soon as it is set, before
    // any run.
    EXPECT_EQ(pool.worker(1)->index(), 1);
    EXPECT_EQ(pool.worker(1)->numWorkers(), 2);
    EXPECT_EQ(pool.worker(1)->pool(), &pool);
    pool.run(2);
    EXPECT_EQ(halves.sum.load(), 21);
    pool.deleteWorker(0);
    EXPECT_EQ(pool.worker(0), nullptr);
}

}  // namespace
