/*
 * Checks an attribute that holds one float per point, counted from 1, together with an optional
 * bit vector that selects points. Bulk operations such as fill, sum and unsetAll follow the
 * selection, while single writes ignore it. The clone tests separate two kinds of selection: one
 * that belongs to the caller and is only pointed to, and one that the attribute shares by
 * reference count. SelectionMaker exists to produce the second kind.
 */
#include "data/attributes/lum_attribute.h"

#include <gtest/gtest.h>

#include <cfloat>

#include "frame/iptr.h"
#include "frame/lum_wstring.h"
#include "runtime/bit_vector.h"
#include "support/paged_fixture.h"

namespace {

using LumAttributeTest = PagedTest;

// A subclass that makes its own selection and shares it by count, as the
// scan and point attributes do.
class SelectionMaker : public LumAttribute {
public:
    explicit SelectionMaker(int count) : LumAttribute(count, nullptr) {
        BitVector* made = new BitVector(count);
        // Bits are set before the vector is shared, so the attribute starts with all its points
        // selected.
        made->setAll(count);
        shareSelection(made);
    }
};

TEST_F(LumAttributeTest, NewAttributeIsUnset) {
    LumAttribute a(5, nullptr);
    EXPECT_EQ(a.size(), 5);
    for (int i = 1; i <= 5; ++i) {
        EXPECT_FALSE(a.isSet(i));
        EXPECT_EQ(a.value(i), -FLT_MAX);
        // Without a selection each point counts as selected.
        EXPECT_TRUE(a.isSelected(i));
    }
    EXPECT_FALSE(a.allSet());
    // Starting from -1 shows that sum writes the count even when it finds no set value.
    int count = -1;
    EXPECT_EQ(a.sum(&count), 0.0f);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(a.sum(nullptr), 0.0f);

    LumAttribute empty;
    EXPECT_EQ(empty.size(), 0);
    // With no points there is none that is unset, so the answer is true.
    EXPECT_TRUE(empty.allSet());
    EXPECT_EQ(empty.selection(), nullptr);
}

TEST_F(LumAttributeTest, BulkOperationsFollowTheSelection) {
    BitVector selection(10);
    selection.set(2);
    selection.set(4);
    selection.set(9);  // beyond the count: never touched
    LumAttribute a(5, &selection);
    a.fill(2.5f);
    for (int i = 1; i <= 5; ++i)
        EXPECT_EQ(a.isSet(i), i == 2 || i == 4) << i;
    // Index 9 is past the five points. What such a read gives is left open; it just must not be
    // the filled value.
    EXPECT_FALSE(a.isSet(9) && a.value(9) == 2.5f);
    int count = 0;
    EXPECT_EQ(a.sum(&count), 5.0f);
    EXPECT_EQ(count, 2);
    // Only the selected points 2 and 4 are asked; 1, 3 and 5 are still unset.
    EXPECT_TRUE(a.allSet());

    a.setValue(3, 1.0f);  // not selected, written anyway
    EXPECT_TRUE(a.isSet(3));
    EXPECT_EQ(a.sum(&count), 5.0f);
    // Follows the selection too, so point 3 keeps its value until it is unset by itself.
    a.unsetAll();
    EXPECT_FALSE(a.isSet(2));
    EXPECT_FALSE(a.isSet(4));
    EXPECT_TRUE(a.isSet(3));
    a.unset(3);
    EXPECT_FALSE(a.isSet(3));
}

TEST_F(LumAttributeTest, IsUsable) {
    LumAttribute a(6, nullptr);
    // A set value can still be unusable when it is close to the float limits. 3.4e+38 is just
    // below FLT_MAX, about 3.4028e+38, and is refused, while FLT_MAX itself passes. On the
    // negative side 0.95 of the limit is refused and -1e30 passes.
    a.setValue(1, 3.4e+38f);
    a.setValue(2, 0.0f);
    a.setValue(3, FLT_MAX);
    a.setValue(4, -FLT_MAX * 0.95f);
    a.setValue(5, -1e30f);
    EXPECT_FALSE(a.isUsable(1));
    EXPECT_TRUE(a.isUsable(2));
    EXPECT_TRUE(a.isUsable(3));
    EXPECT_FALSE(a.isUsable(4));
    EXPECT_TRUE(a.isUsable(5));
    EXPECT_FALSE(a.isUsable(6));  // unset
}

TEST_F(LumAttributeTest, ResizeAndInit) {
    LumAttribute a(3, nullptr);
    for (int i = 1; i <= 3; ++i)
        a.setValue(i, float(i));
    EXPECT_TRUE(a.resize(6));
    EXPECT_EQ(a.size(), 6);
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(a.value(i), float(i));
    for (int i = 4; i <= 6; ++i)
        EXPECT_FALSE(a.isSet(i));
    a.setValue(5, 5.0f);
    // Shrinking cuts off the 5 at point 5; growing back to 6 below must not bring it to light
    // again.
    a.resize(2);
    EXPECT_EQ(a.size(), 2);
    EXPECT_EQ(a.value(1), 1.0f);
    EXPECT_EQ(a.value(2), 2.0f);
    a.resize(6);
    EXPECT_FALSE(a.isSet(5));  // grown again: unset

    // A large attribute spans several blocks of the value array.
    EXPECT_TRUE(a.init(20000, nullptr));
    EXPECT_EQ(a.size(), 20000);
    EXPECT_FALSE(a.isSet(1));
    EXPECT_FALSE(a.isSet(20000));
    a.fill(1.0f);
    int count = 0;
    // Whole numbers up to 2^24 are exact in a float, so the sum can be compared without a
    // tolerance.
    EXPECT_EQ(a.sum(&count), 20000.0f);
    EXPECT_EQ(count, 20000);
    EXPECT_EQ(a.values().get(20000), 1.0f);
}

TEST_F(LumAttributeTest, Names) {
    LumAttribute a(1, nullptr);
    EXPECT_TRUE(a.name().isEmpty());
    a.setName(LumWString("first"));
    // setName changes the text inside the same string object, so a reference taken earlier stays
    // good and shows the new name. A clone gets a string object of its own.
    const LumWString* held = &a.name();
    a.setName(LumWString("second"));
    EXPECT_EQ(&a.name(), held);
    EXPECT_TRUE(a.name() == LumWString("second"));
    IPtr<LumAttribute> copy(a.clone());
    EXPECT_TRUE(copy->name() == LumWString("second"));
    EXPECT_NE(&copy->name(), held);
}

TEST_F(LumAttributeTest, CloneSharesTheCallersSelectionPointer) {
    BitVector first(8);
    first.set(1);
    LumAttribute a(4, &first);
    a.setValue(2, 7.0f);
    IPtr<LumAttribute> copy(a.clone());
    EXPECT_EQ(copy->selection(), &first);
    EXPECT_FALSE(copy->sharesSelection());
    EXPECT_EQ(copy->value(2), 7.0f);
    // The values are copied, unlike the selection, so a write to the clone does not reach the
    // source.
    copy->setValue(2, 8.0f);
    EXPECT_EQ(a.value(2), 7.0f);

    first.set(3);  // a change of the bits shows in both
    EXPECT_TRUE(a.isSelected(3));
    EXPECT_TRUE(copy->isSelected(3));
    BitVector second(8);
    copy->setSelection(&second);  // the pointers stay apart
    EXPECT_EQ(a.selection(), &first);
    // The caller's vector is not counted by either attribute. It lives on the stack, so an
    // attribute that released it would free memory that was never allocated.
    EXPECT_EQ(first.refCount(), 0);
}

TEST_F(LumAttributeTest, CloneOutlivesAnAttributeWithItsOwnSelection) {
    IPtr<LumAttribute> copy;
    // A plain pointer that holds no reference. It can be read after the inner block only because
    // the clone still keeps the vector alive.
    BitVector* shared = nullptr;
    {
        IPtr<SelectionMaker> source(new SelectionMaker(3));
        shared = source->selection();
        EXPECT_EQ(shared->refCount(), 1);
        copy = source->clone();
        EXPECT_TRUE(copy->sharesSelection());
        EXPECT_EQ(copy->selection(), shared);
        EXPECT_EQ(shared->refCount(), 2);
    }
    // The source has gone and given back its reference, which leaves the clone's.
    EXPECT_EQ(shared->refCount(), 1);
    copy->fill(4.0f);
    EXPECT_TRUE(copy->allSet());
    EXPECT_TRUE(copy->isSelected(3));
    // After this the plain pointer above must not be used, so the last check asks the clone alone.
    copy->setSelection(nullptr);  // the last reference goes
    EXPECT_FALSE(copy->sharesSelection());
}

TEST_F(LumAttributeTest, AnswersItsNames) {
    IPtr<LumAttribute> a(new LumAttribute(2, nullptr));
    void* found = nullptr;
    EXPECT_TRUE(a->queryInterface("INaxAttribute", &found, false));
    // Under multiple inheritance each base can have its own address, so the answer is compared
    // with the pointer cast to that interface, not with the object's own address.
    EXPECT_EQ(found, static_cast<INaxAttribute*>(a.get()));
    EXPECT_TRUE(a->queryInterface("INaxLargeDataFloatAttribute", &found, false));
    EXPECT_EQ(found, static_cast<INaxLargeDataFloatAttribute*>(a.get()));
    EXPECT_TRUE(a->queryInterface("LumAttribute", &found, false));
    EXPECT_TRUE(a->queryInterface("INaxUnknown", &found, false));
    EXPECT_FALSE(a->queryInterface("IRealPArray", &found, false));
    EXPECT_STREQ(a->className(), "LumAttribute");

    // The value array is the attribute's own.
    INaxLargeDataFloatAttribute* large = a.get();
    // The interface gives out the array by reference, so a write through it shows in the attribute
    // at once.
    large->values().set(1, 9.0f);
    EXPECT_EQ(a->value(1), 9.0f);
}

}  // namespace
