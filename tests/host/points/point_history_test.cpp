// The stand-in point object's undo history: adding drops the redo tail,
// undo keeps an item for redo, drop undoes and destroys, a switched-off
// history keeps what it is handed, and the history's reference is its own.
// A snapshot item shows host undo and redo giving back whole fingerprints.

#include <memory>
#include <string>
#include <vector>

#include "frame/query_context.h"
#include "host_api/ihistory_item.h"
#include "points_fixture.h"

namespace {

using namespace points_test;

using PointHistoryTest = PagedTest;
using Log = std::vector<std::string>;

// An item that logs its swaps and its destruction.
class LoggingItem : public virtual IHistoryItem {
public:
    // The log is shared with the test, so an item can still write its last entry while the object
    // that held it is being torn down.
    LoggingItem(std::string name, std::shared_ptr<Log> log)
        : name_(std::move(name)), log_(std::move(log)) {}
    ~LoggingItem() override { log_->push_back("destroy " + name_); }

    // The class name is tried first, then the interface name. The third parameter is left unnamed
    // because the answer does not depend on it.
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, "LoggingItem") ||
               matchInterfaceName(name, context, static_cast<IHistoryItem*>(this),
                                  IHistoryItem::kInterfaceName);
    }
    const char* className() const override { return "LoggingItem"; }

    bool accepts(INaxUnknown*) override { return true; }
    bool swap(bool redo) override {
        // The entry is the direction plus the name, so undoing item "b" logs "undo b". The
        // expected logs in the table below rely on this exact spelling.
        log_->push_back((redo ? "redo " : "undo ") + name_);
        return true;
    }
    void reserved1() override {}
    void reserved2() override {}
    bool isValid() override { return true; }
    int typeCode() override { return 0; }

private:
    std::string name_;
    std::shared_ptr<Log> log_;
};

// A snapshot of the positions (colours stay with the object), the three
// bit vectors and the state value, exchanged on every swap.
class SnapshotItem : public virtual IHistoryItem {
public:
    // The values are copied here, so the item has to be made before the edit it is meant to undo.
    // The copy of the positions is asked for without colours, which matches the flag 0 that swap()
    // passes later.
    explicit SnapshotItem(INaxPoints* points)
        : points_(points),
          positions_(points->positions()->copy(false)),
          selected_(*points->selectedBits()),
          deleted_(*points->deletedBits()),
          excluded_(*points->excludedBits()),
          state_(points->info()->stateValue()) {
        // This takes the one reference that the destructor gives back. The exchange in swap()
        // replaces the pointer, so the array released at the end may be a different one from the
        // array copied here.
        positions_->addRef();
    }
    ~SnapshotItem() override { positions_->release(); }

    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, "SnapshotItem") ||
               matchInterfaceName(name, context, static_cast<IHistoryItem*>(this),
                                  IHistoryItem::kInterfaceName);
    }
    const char* className() const override { return "SnapshotItem"; }

    bool accepts(INaxUnknown*) override { return true; }
    // The direction is ignored because an exchange is its own inverse. An undo puts the old values
    // into the object and leaves the new ones here, and the following redo trades them back.
    bool swap(bool) override {
        // Contents are swapped, not vectors, so a pointer obtained earlier from selectedBits()
        // still refers to the object's vector.
        selected_.swap(*points_->selectedBits());
        deleted_.swap(*points_->deletedBits());
        excluded_.swap(*points_->excludedBits());
        points_->exchangePositions(positions_, 0);
        points_->pointsChanged();
        points_->selectionChanged();
        points_->exchangeInfoState(state_);
        return true;
    }
    void reserved1() override {}
    void reserved2() override {}
    bool isValid() override { return true; }
    int typeCode() override { return IHistoryItem::kPointHistoryState; }

private:
    // A plain pointer without a reference: the object's history owns this item, and a counted
    // reference back would keep both alive. The item must not be swapped once the object is gone.
    INaxPoints* points_;
    RealPArray* positions_;  // one reference
    BitVector selected_, deleted_, excluded_;
    int state_;
};

// One row of the table: the steps to run, the log they must leave before the object is released,
// and how many items then stand before and after the undo position.
struct HistoryCase {
    const char* name;
    std::function<void(StandInPoints&, const std::function<IHistoryItem*(const char*)>&)> steps;
    Log expected;
    int undoCount;
    int redoCount;
};

TEST_F(PointHistoryTest, HistoryRules) {
    using Make = std::function<IHistoryItem*(const char*)>;
    const std::vector<HistoryCase> cases = {
        {"undo and redo walk the list",
         [](StandInPoints& p, const Make& make) {
             // After two undos the position is in front of "a", so the third undo finds nothing
             // and returns false. The redos then run in the opposite order, a before b, until they
             // too run out.
             p.addHistoryItem(make("a"));
             p.addHistoryItem(make("b"));
             EXPECT_TRUE(p.undoLastItem());
             EXPECT_TRUE(p.undo());
             EXPECT_FALSE(p.undo());
             EXPECT_TRUE(p.redo());
             EXPECT_TRUE(p.redo());
             EXPECT_FALSE(p.redo());
         },
         {"undo b", "undo a", "redo a", "redo b"},
         2,
         0},
        {"adding drops the redo tail",
         [](StandInPoints& p, const Make& make) {
             // Undoing b makes it the redo tail, and adding c destroys it without another swap.
             // What remains is a and c, hence 2 to undo and 0 to redo.
             p.addHistoryItem(make("a"));
             p.addHistoryItem(make("b"));
             p.undo();
             p.addHistoryItem(make("c"));
             EXPECT_FALSE(p.redo());
         },
         {"undo b", "destroy b"},
         2,
         0},
        {"undoLastItem keeps the item for redo",
         [](StandInPoints& p, const Make& make) {
             p.addHistoryItem(make("a"));
             EXPECT_TRUE(p.undoLastItem());
         },
         {"undo a"},
         0,
         1},
        {"dropLastItem undoes and destroys, with the redo tail",
         [](StandInPoints& p, const Make& make) {
             // Undoing c leaves a and b before the position. The drop first destroys c, which is
             // already undone, then undoes b and destroys it, so one item is left.
             p.addHistoryItem(make("a"));
             p.addHistoryItem(make("b"));
             p.addHistoryItem(make("c"));
             p.undo();
             EXPECT_TRUE(p.dropLastItem());
         },
         {"undo c", "destroy c", "undo b", "destroy b"},
         1,
         0},
        {"nothing to drop",
         [](StandInPoints& p, const Make& make) {
             // With a already undone there is no item before the position, so both calls fail.
             // They also leave the redo tail alone: a is still counted and no destruction is
             // logged.
             p.addHistoryItem(make("a"));
             p.undo();
             EXPECT_FALSE(p.dropLastItem());
             EXPECT_FALSE(p.undoLastItem());
         },
         {"undo a"},
         0,
         1},
        {"a switched-off history keeps items handed to it",
         [](StandInPoints& p, const Make& make) {
             p.setHistoryEnabled(false);
             EXPECT_FALSE(p.historyEnabled());
             EXPECT_TRUE(p.addHistoryItem(make("a")));
             EXPECT_TRUE(p.undoLastItem());
             EXPECT_TRUE(p.redo());
         },
         {"undo a", "redo a"},
         1,
         0},
    };
    for (const HistoryCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto log = std::make_shared<Log>();
        IPtr<StandInPoints> points(new StandInPoints());
        // The factory returns items without a reference of their own, so the history's reference
        // decides when they are destroyed.
        c.steps(*points, [&](const char* name) { return new LoggingItem(name, log); });
        EXPECT_EQ(*log, c.expected);
        EXPECT_EQ(points->history().undoCount(), c.undoCount);
        EXPECT_EQ(points->history().redoCount(), c.redoCount);
        // The object releases what is left without swapping it.
        const size_t before = log->size();
        // The remaining items go with the object. In the first case 2 + 0 items are left, so
        // exactly two entries must follow, both of them destructions.
        points.release();
        for (size_t i = before; i < log->size(); ++i)
            EXPECT_EQ((*log)[i].rfind("destroy ", 0), 0u) << (*log)[i];
        EXPECT_EQ(log->size() - before, static_cast<size_t>(c.undoCount + c.redoCount));
    }
    EXPECT_FALSE(IPtr<StandInPoints>(new StandInPoints())->addHistoryItem(nullptr));
}

TEST_F(PointHistoryTest, TheHistoryHoldsAReferenceOfItsOwn) {
    auto log = std::make_shared<Log>();
    IPtr<StandInPoints> points(new StandInPoints());
    // Handed over at count 0: the history's reference is the only one.
    auto* owned = new LoggingItem("owned", log);
    points->addHistoryItem(owned);
    EXPECT_EQ(owned->refCount(), 1);
    // Handed over by a caller that keeps its own.
    IPtr<IHistoryItem> kept(new LoggingItem("kept", log));
    points->addHistoryItem(kept.get());
    // One reference belongs to the test's pointer and one to the history.
    EXPECT_EQ(kept.unknown()->refCount(), 2);
    // The drop takes the last item added, which is "kept". The history gives up its reference, so
    // the count goes from 2 to 1 and the item is undone but not destroyed.
    EXPECT_TRUE(points->dropLastItem());
    EXPECT_EQ(kept.unknown()->refCount(), 1);
    EXPECT_EQ(*log, (Log{"undo kept"})) << "still alive: the caller holds it";
    kept.release();
    EXPECT_EQ(log->back(), "destroy kept");
    // No other reference to "owned" exists, so this drop destroys it and the raw pointer must not
    // be used afterwards.
    EXPECT_TRUE(points->dropLastItem());
    EXPECT_EQ(log->back(), "destroy owned");
}

// Host undo and redo through the object give back whole fingerprints.
TEST_F(PointHistoryTest, UndoAndRedoGiveBackTheFingerprints) {
    auto points = fullPoints();
    const PointFingerprint original = fingerprintOf(*points);
    // The snapshot has to be taken before the edits below, or undo would give back the edited
    // values.
    points->addHistoryItem(new SnapshotItem(points.get()));
    points->positions()->set(3, NaxVector(100, 100, 100));
    points->selectAll();
    points->deletedBits()->set(1);
    points->info()->setStateValue(8);
    const PointFingerprint changed = fingerprintOf(*points);
    // Without a real difference the comparisons in the loop would pass even if undo did nothing.
    ASSERT_NE(fingerprintDifference(original, changed), "");
    // The second round shows that the item still holds the right side after a full undo and redo.
    for (int round = 0; round < 2; ++round) {
        ASSERT_TRUE(points->undo());
        EXPECT_EQ(fingerprintDifference(original, fingerprintOf(*points)), "");
        ASSERT_TRUE(points->redo());
        EXPECT_EQ(fingerprintDifference(changed, fingerprintOf(*points)), "");
    }
    // The loop ends in the changed state, so the drop has something to undo before it removes the
    // item and empties the history.
    ASSERT_TRUE(points->dropLastItem());
    EXPECT_EQ(fingerprintDifference(original, fingerprintOf(*points)), "");
    EXPECT_EQ(points->history().size(), 0);
    EXPECT_TRUE(asserts().reports().empty());
}

// The sample ratio can be left out of a comparison.
TEST_F(PointHistoryTest, FingerprintCanLeaveTheSampleRatioOut) {
    auto points = fullPoints();
    const PointFingerprint with = fingerprintOf(*points);
    const PointFingerprint without = fingerprintOf(*points, false);
    // The fixture sets the ratio to 0.5, so 0.25 is a real change. It must show up when the ratio
    // is part of the fingerprint and stay unseen when it was left out.
    points->info()->setSampleRatio(0.25);
    EXPECT_EQ(fingerprintDifference(with, fingerprintOf(*points)), "sample ratio");
    EXPECT_EQ(fingerprintDifference(without, fingerprintOf(*points, false)), "");
}

}  // namespace
