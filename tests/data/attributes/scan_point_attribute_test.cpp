/*
 * Tests two attributes that hold one value per point, one attached to a scan and one to a plain
 * point array. Attaching fixes the point count and a selection, and the tests follow that
 * selection: derived from a scan state, inverted, copied, or shared with a clone. An attribute
 * attaches once, so a case that needs another selection builds a new attribute. Points count from
 * 1 throughout, in the expected lists as well as in value access.
 */
#include <gtest/gtest.h>

#include <cfloat>

#include "data/attributes/point_attribute.h"
#include "data/attributes/scan_vert_attribute.h"
#include "data/points/typed_p_arrays.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host/grid/stand_in_scan.h"
#include "runtime/bit_vector.h"
#include "support/bit_vector_members.h"
#include "support/paged_fixture.h"

namespace {

using ScanPointAttributeTest = PagedTest;

// A row of n points, the odd ones valid; points 2 and 3 selected.
IPtr<StandInScan> rowScan(int n) {
    // Points are numbered in the order they are added, so point c lies in column c. For n = 5 the
    // valid points are 1, 3 and 5, while the selection is 2 and 3, so the two states give
    // different lists and cannot be mistaken for each other.
    IPtr<StandInScan> scan(new StandInScan);
    for (int c = 1; c <= n; ++c)
        scan->addPoint(1, c, NaxVector(c, 0, 0), c % 2 == 1);
    scan->selection()->set(2);
    scan->selection()->set(3);
    return scan;
}

TEST_F(ScanPointAttributeTest, ScanAttributeTakesThePointsOfAState) {
    IPtr<StandInScan> scan = rowScan(5);
    IPtr<Scan_VertAttribute> a(new Scan_VertAttribute);
    EXPECT_EQ(a->size(), 0);
    EXPECT_EQ(a->scan(), nullptr);
    // A refused null scan leaves the attribute unattached, which is why the same object can still
    // attach below.
    EXPECT_FALSE(a->attach(nullptr, 0));

    // The state must be chosen before attaching, because passing 0 takes whichever state is
    // current at that moment.
    scan->setCurrentState(IScan::kSelectedPoints);
    ASSERT_TRUE(a->attach(scan.get(), 0));  // 0: the scan's current state
    EXPECT_EQ(a->size(), 5);
    EXPECT_EQ(members(a->selection()), (std::vector<int>{2, 3}));
    EXPECT_EQ(a->selection(), a->ownedSelection());
    EXPECT_GE(a->selection()->lastIndex(), 5);
    // Attaching gives the attribute its size and selection but no values, so even the selected
    // points 2 and 3 start unset.
    for (int i = 1; i <= 5; ++i)
        EXPECT_FALSE(a->isSet(i));
    EXPECT_EQ(a->scan(), scan.get());
    const Scan_VertAttribute& constant = *a;
    EXPECT_EQ(constant.scan(), scan.get());

    // A second attach is refused, and the first scan and its 5 points stay; had it half succeeded,
    // the size would read 3.
    IPtr<StandInScan> other = rowScan(3);
    EXPECT_FALSE(a->attach(other.get(), IScan::kAllPoints));
    EXPECT_EQ(a->scan(), scan.get());
    EXPECT_EQ(a->size(), 5);

    IPtr<Scan_VertAttribute> valid(new Scan_VertAttribute);
    ASSERT_TRUE(valid->attach(scan.get(), IScan::kValidPoints));
    EXPECT_EQ(members(valid->selection()), (std::vector<int>{1, 3, 5}));
}

TEST_F(ScanPointAttributeTest, ScanAttributeAnswersItsNames) {
    IPtr<Scan_VertAttribute> a(new Scan_VertAttribute);
    for (const char* name : {"Scan_VertAttribute", "IScan_VertAttribute", "LumAttribute",
                             "INaxAttribute", "INaxLargeDataFloatAttribute", "INaxUnknown"}) {
        void* found = nullptr;
        EXPECT_TRUE(a->queryInterface(name, &found, false)) << name;
        EXPECT_NE(found, nullptr) << name;
    }
    // With several base classes, each interface can sit at its own address inside the object. A
    // caller casts the void pointer straight back to the interface it asked for, so the exact
    // address matters and not just a non-null answer.
    void* found = nullptr;
    a->queryInterface("IScan_VertAttribute", &found, false);
    EXPECT_EQ(found, static_cast<IScan_VertAttribute*>(a.get()));
    a->queryInterface("INaxAttribute", &found, false);
    EXPECT_EQ(found, static_cast<INaxAttribute*>(a.get()));
    EXPECT_FALSE(a->queryInterface("IPoint_Attribute", &found, false));
    EXPECT_STREQ(a->className(), "Scan_VertAttribute");

    // The list runs from the derived class to its base, each class ahead of its interfaces.
    // INaxUnknown is answered by the query above but does not appear here.
    IterStack<NameEntry> names;
    ASSERT_TRUE(listInterfaceNames(&names, a.get()));
    std::vector<std::string> listed;
    for (int i = 1; i <= names.count(); ++i)
        listed.push_back(std::string(names[i].isClass ? "class " : "") + names[i].name.c_str());
    EXPECT_EQ(listed, (std::vector<std::string>{"class Scan_VertAttribute", "IScan_VertAttribute",
                                                "class LumAttribute", "INaxAttribute",
                                                "INaxLargeDataFloatAttribute"}));
}

TEST_F(ScanPointAttributeTest, PointAttributeSelections) {
    IPtr<FloatPArray> points(new FloatPArray(4));
    for (int i = 1; i <= 4; ++i)
        points->append(NaxVector(i, 0, 0));
    // The given vector has room for more than the 4 points. Inverting {2, 3} must stop at the
    // attribute's size and skip index 0, which leaves {1, 4}.
    BitVector given(8);
    given.set(2);
    given.set(3);

    IPtr<Point_Attribute> inverted(new Point_Attribute);
    EXPECT_FALSE(inverted->attach(nullptr, &given, true));
    ASSERT_TRUE(inverted->attach(points.get(), &given, true));
    EXPECT_EQ(inverted->size(), 4);
    EXPECT_EQ(members(inverted->selection()), (std::vector<int>{1, 4}));
    EXPECT_EQ(inverted->points(), points.get());
    // Attaching again is refused even with the same points, and the earlier selection survives; a
    // null selection would otherwise have selected all four.
    EXPECT_FALSE(inverted->attach(points.get(), nullptr, false));
    EXPECT_EQ(members(inverted->selection()), (std::vector<int>{1, 4}));

    // A null selection stands for every point, here 1 to 4.
    IPtr<Point_Attribute> all(new Point_Attribute);
    ASSERT_TRUE(all->attach(points.get(), nullptr, false));
    EXPECT_EQ(members(all->selection()), (std::vector<int>{1, 2, 3, 4}));

    IPtr<Point_Attribute> copied(new Point_Attribute);
    ASSERT_TRUE(copied->attach(points.get(), &given, false));
    EXPECT_NE(copied->selection(), &given);
    given.set(4);  // the attribute holds its own copy
    EXPECT_EQ(members(copied->selection()), (std::vector<int>{2, 3}));

    void* found = nullptr;
    EXPECT_TRUE(copied->queryInterface("IPoint_Attribute", &found, false));
    EXPECT_EQ(found, static_cast<IPoint_Attribute*>(copied.get()));
    EXPECT_TRUE(copied->queryInterface("LumAttribute", &found, false));
    EXPECT_FALSE(copied->queryInterface("IScan_VertAttribute", &found, false));
}

TEST_F(ScanPointAttributeTest, CloneOutlivesItsSource) {
    IPtr<StandInScan> scan = rowScan(4);
    IPtr<LumAttribute> clone;
    {
        // The inner scope destroys the attribute while the clone lives on. Both point at the same
        // selection object, so the clone has to hold a reference of its own for the checks after
        // the scope to read live memory.
        IPtr<Scan_VertAttribute> a(new Scan_VertAttribute);
        ASSERT_TRUE(a->attach(scan.get(), IScan::kValidPoints));
        a->fill(2.0f);
        clone = a->clone();
        EXPECT_STREQ(clone->className(), "LumAttribute");
        EXPECT_EQ(clone->selection(), a->selection());
    }
    // The source is gone; its selection lives on in the clone.
    EXPECT_EQ(members(clone->selection()), (std::vector<int>{1, 3}));
    // The fill reached the selected points 1 and 3 and passed over 2, and the clone carries both
    // the values and that gap.
    EXPECT_EQ(clone->value(3), 2.0f);
    EXPECT_FALSE(clone->isSet(2));
    clone->unsetAll();
    EXPECT_FALSE(clone->isSet(1));

    IPtr<FloatPArray> points(new FloatPArray(2));
    points->append(NaxVector(0, 0, 0));
    IPtr<LumAttribute> pointClone;
    {
        IPtr<Point_Attribute> p(new Point_Attribute);
        ASSERT_TRUE(p->attach(points.get(), nullptr, false));
        pointClone = p->clone();
    }
    EXPECT_TRUE(pointClone->isSelected(1));
    // A count of 1 shows that the destroyed source gave up its reference and the clone holds the
    // last one.
    EXPECT_EQ(pointClone->selection()->refCount(), 1);
}

}  // namespace
