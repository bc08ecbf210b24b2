/*
 * Tests the base class of the display iterators, the mapping from primitive types to hint bits,
 * and a small iterator over vector arrays. A walk sets the hint, prepares the arrays, begins, and
 * then asks for primitives and their vertices; the accessors read the prepared arrays at the
 * current index. Two small subclasses stand at either end, one that supplies arrays and one that
 * leaves nearly everything to the base. Misuse is reported through the host's assert records
 * rather than by stopping, so the tests also check which reports arrive.
 */
#include "data/display/nax_itr.h"

#include <gtest/gtest.h>

#include "data/points/nax_vector_array_itr.h"
#include "frame/lum_wstring.h"
#include "geometry/nax_vector.h"
#include "host/document/stand_in_node_factory.h"
#include "support/host_fixture.h"

namespace {

using NaxItrTest = HostTest;

// Element i reads (i, 10 i, 100 i) times a scale.
class ScaledArray : public VertexArrayImp {
public:
    // The count lives in the base class, so it is assigned in the body and not in the initializer
    // list.
    ScaledArray(int count, double scale) : scale_(scale) { count_ = count; }
    bool getDoubles(int i, double* p) const override {
        p[0] = i * scale_;
        p[1] = 10 * i * scale_;
        p[2] = 100 * i * scale_;
        return true;
    }
    bool getFloats(int i, float* p) const override {
        // Going through the double form keeps both readings of an element in step; they differ by
        // float rounding alone.
        double d[3];
        getDoubles(i, d);
        for (int k = 0; k < 3; ++k)
            p[k] = static_cast<float>(d[k]);
        return true;
    }

private:
    double scale_;
};

// One primitive of three vertices over arrays; counts the arrays it made.
class ArrayItr : public NaxItr {
public:
    void reset(int) override { current_ = 0; }
    bool nextPrimitive(int* type) override {
        *type = 2;
        // True until a vertex has been taken. Asking does not advance anything, so a caller has to
        // walk the vertices before asking again, or it gets the same primitive.
        return current_ == 0;
    }
    bool hasVertex(int* index) override {
        // The index goes up before it is reported, so the vertices are 1, 2 and 3. After the
        // third, the call answers false and leaves the caller's index alone.
        if (current_ >= 3) return false;
        ++current_;
        if (index) *index = current_;
        return true;
    }
    bool currentIndex(int* index) override {
        *index = current_;
        // Before the first vertex there is no current index, though 0 is still written to the
        // output.
        return current_ > 0;
    }
    // Each kind of array has its own scale, 1 to 4, so a value read back shows which array it came
    // from.
    void makeVertexArray(IPtr<VertexArrayImp>& out) override { make(out, 1); }
    void makeNormalArray(IPtr<VertexArrayImp>& out) override { make(out, 2); }
    void makeColorArray(IPtr<VertexArrayImp>& out) override { make(out, 3); }
    void makeTexCoordArray(IPtr<VertexArrayImp>& out) override { make(out, 4); }

    int made = 0;

private:
    void make(IPtr<VertexArrayImp>& out, double scale) {
        // Four elements cover indices 0 to 3, as the vertices count from 1.
        out = new ScaledArray(4, scale);
        ++made;
    }
    int current_ = 0;
};

// The base's defaults for an iterator that overrides only what it must.
class BareItr : public NaxItr {
public:
    bool nextPrimitive(int*) override { return false; }
    bool hasVertex(int* index) override {
        // An arbitrary number that a test can recognise when it comes back through nextVertex.
        if (index) *index = 42;
        return true;
    }
    LumWString label{"label"};
    bool name(LumWString& text, double& x, double& y, int& alignment) override {
        // These values reappear in the label test, where they must reach the text node unchanged.
        text = label;
        x = 1.5;
        y = -2.5;
        alignment = 3;
        return true;
    }
};

TEST_F(NaxItrTest, Defaults) {
    IPtr<ArrayItr> itr(new ArrayItr);
    EXPECT_EQ(itr->hint(), 0);
    EXPECT_TRUE(itr->flagB());
    EXPECT_FALSE(itr->flagA(0));
    EXPECT_TRUE(itr->setFlagA(true));
    EXPECT_FALSE(itr->flagA(0));  // the stored flag is not consulted
    EXPECT_TRUE(itr->setFlagB(false));
    EXPECT_FALSE(itr->flagB());
    LumWString text("something");
    double x = 7, y = 7;
    int alignment = 7;
    // The qualified call runs the base version whatever a subclass overrides. It empties the text
    // and answers false, so a caller is not left with an old label.
    EXPECT_FALSE(itr->NaxItr::name(text, x, y, alignment));
    EXPECT_TRUE(text.isEmpty());
    EXPECT_FALSE(itr->test8());
    EXPECT_FALSE(itr->test19(1));
    EXPECT_EQ(itr->value16() + itr->value17() + itr->value18(), 0);
    EXPECT_EQ(itr->setHint(0x81), 0x81);
    EXPECT_EQ(itr->hint(), 0x81);
    EXPECT_STREQ(itr->className(), "NaxItr");
    void* found = nullptr;
    EXPECT_TRUE(itr->queryInterface("INaxItr", &found, false));
    EXPECT_EQ(found, static_cast<INaxItr*>(itr.get()));
    // These defaults are valid answers, unlike the base operations further down that report when a
    // subclass has not provided them.
    EXPECT_TRUE(asserts().reports().empty());
}

TEST_F(NaxItrTest, PrepareArraysFillsWhatHintAndWishShare) {
    IPtr<ArrayItr> itr(new ArrayItr);
    itr->setHint(NaxNodeEnum::Array | NaxNodeEnum::Normals | NaxNodeEnum::Colors);  // 0x0D
    itr->prepareArrays(NaxNodeEnum::Normals);
    // The vertex array is made although the wish names normals alone: the Array bit in the hint is
    // enough for it. Colours are in the hint but not in the wish, and so are not made, which gives
    // two arrays in all.
    EXPECT_TRUE(itr->vertexArray());
    EXPECT_TRUE(itr->normalArray());
    EXPECT_FALSE(itr->colorArray());
    EXPECT_FALSE(itr->texCoordArray());
    EXPECT_EQ(itr->made, 2);

    // Without the Array bit nothing is made, however much the wish asks for.
    IPtr<ArrayItr> noArrays(new ArrayItr);
    noArrays->setHint(NaxNodeEnum::Normals | NaxNodeEnum::Colors);
    noArrays->prepareArrays(0xFF);
    EXPECT_EQ(noArrays->made, 0);
}

TEST_F(NaxItrTest, WalkReadsTheArrays) {
    IPtr<ArrayItr> itr(new ArrayItr);
    itr->setHint(0xFF);
    itr->prepareArrays(0xFF);
    itr->begin(0, 0);
    int type = -1;
    ASSERT_TRUE(itr->nextPrimitive(&type));
    EXPECT_EQ(type, 2);
    int index = 0;
    // The flag starts true so that the check inside the loop shows nextVertex clearing it each
    // time.
    bool flag = true;
    int vertices = 0;
    while (itr->nextVertex(&index, &flag)) {
        EXPECT_FALSE(flag);
        ++vertices;
        NaxVector v, n, c, t;
        ASSERT_TRUE(itr->vertex(&v));
        ASSERT_TRUE(itr->normal(&n));
        ASSERT_TRUE(itr->color(&c));
        ASSERT_TRUE(itr->texCoord(&t));
        // At index 2, for example, the checks expect v.y = 20, n.x = 4, c.z = 600 and t.x = 8.
        EXPECT_EQ(v.y, 10.0 * index);
        EXPECT_EQ(n.x, 2.0 * index);
        EXPECT_EQ(c.z, 300.0 * index);
        EXPECT_EQ(t.x, 4.0 * index);
    }
    EXPECT_EQ(vertices, 3);
    EXPECT_TRUE(asserts().reports().empty());
}

TEST_F(NaxItrTest, AccessorsWithoutTheirArrayReportAndAnswerFalse) {
    IPtr<ArrayItr> itr(new ArrayItr);
    itr->setHint(NaxNodeEnum::Array);
    itr->prepareArrays(0);
    itr->begin(0, 0);
    int index = 0;
    bool flag = true;
    ASSERT_TRUE(itr->nextVertex(&index, &flag));
    // The nines mark an output that was not written. The vertex read turns x into 1, and the three
    // refused calls must leave that in place.
    NaxVector out(9, 9, 9);
    EXPECT_TRUE(itr->vertex(&out));
    EXPECT_FALSE(itr->normal(&out));
    EXPECT_FALSE(itr->color(&out));
    EXPECT_FALSE(itr->texCoord(&out));
    EXPECT_EQ(out.x, 1.0);  // the vertex read, nothing after it
    const auto reports = asserts().reports();
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].expression, "(hint_ & NaxNodeEnum::Array) && !normal_.isEmpty()");
    // The reported line numbers are expected values in their own right, so they have to stay as
    // they are when the code around the asserts changes.
    EXPECT_EQ(reports[0].line, 173);
    EXPECT_EQ(reports[1].line, 185);
    EXPECT_EQ(reports[2].expression, "(hint_ & NaxNodeEnum::Array) && !texCoord_.isEmpty()");

    // No Array hint: the vertex is refused too.
    asserts().clear();
    // This iterator keeps the hint of 0 that it starts with, so the vertex accessor refuses before
    // any array matters.
    IPtr<BareItr> bare(new BareItr);
    EXPECT_FALSE(bare->vertex(&out));
    ASSERT_EQ(asserts().count(), 1u);
    EXPECT_EQ(asserts().reports()[0].line, 161);
}

TEST_F(NaxItrTest, BaseOperationsThatSubclassesMustProvide) {
    IPtr<BareItr> itr(new BareItr);
    // Beginning reports here because this subclass does not override reset; the array iterator
    // does, and its begin reports nothing. With the four array makers that gives five reports, in
    // the order of the calls.
    itr->begin(1, 2);
    IPtr<VertexArrayImp> out;
    itr->makeVertexArray(out);
    itr->makeNormalArray(out);
    itr->makeColorArray(out);
    itr->makeTexCoordArray(out);
    const auto reports = asserts().reports();
    ASSERT_EQ(reports.size(), 5u);
    const int lines[] = {37, 209, 215, 221, 227};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(reports[i].expression, "0");
        EXPECT_EQ(reports[i].file, "naxitr");
        EXPECT_EQ(reports[i].line, lines[i]);
    }
    // nextVertex clears the flag before asking hasVertex.
    int index = 0;
    bool flag = true;
    EXPECT_TRUE(itr->nextVertex(&index, &flag));
    EXPECT_FALSE(flag);
    EXPECT_EQ(index, 42);
    EXPECT_FALSE(out);
    // The base has no current index.
    EXPECT_FALSE(itr->currentIndex(&index));
}

TEST_F(NaxItrTest, PrimitiveHintBits) {
    // The position in the table is the primitive type: 2, 3, 4 and 8 share 0x20, and 5 to 7 share
    // 0x40. Types 1, 9 and 10 have no bit, and a negative type also answers 0.
    const int expected[] = {0x10, 0, 0x20, 0x20, 0x20, 0x40, 0x40, 0x40, 0x20, 0, 0};
    for (int type = 0; type <= 10; ++type)
        EXPECT_EQ(primitiveHintBit(type), expected[type]) << type;
    EXPECT_EQ(primitiveHintBit(-1), 0);
}

TEST_F(NaxItrTest, MakeLabelThroughTheHostNodeFactory) {
    IPtr<BareItr> itr(new BareItr);
    // A missing factory is an ordinary case: the caller gets null and has to check for it.
    EXPECT_EQ(itr->makeLabel(), nullptr);  // no factory

    StandInNodeFactory* factory = new StandInNodeFactory;
    ASSERT_TRUE(host().addService(INaxNodeFactory::kInterfaceName, factory));
    IPtr<INaxText> label(itr->makeLabel());
    ASSERT_TRUE(label);
    EXPECT_EQ(factory->created(), 1);
    StandInText* text = dynamic_cast<StandInText*>(label.get());
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->text() == LumWString("label"));
    // The anchor, mode and angle do not come from the iterator's name call; making the label
    // supplies zeros for them.
    EXPECT_EQ(text->anchor().x, 0.0);
    EXPECT_EQ(text->anchor().z, 0.0);
    EXPECT_EQ(text->mode(), 0);
    EXPECT_EQ(text->x(), 1.5);
    EXPECT_EQ(text->y(), -2.5);
    EXPECT_EQ(text->angle(), 0.0);
    EXPECT_EQ(text->alignment(), 3);
    EXPECT_TRUE(text->nodeName() == "node");
    EXPECT_EQ(label.unknown()->refCount(), 1);  // the caller's reference only
}

TEST_F(NaxItrTest, VectorArrayItr) {
    // Two vectors of three floats each; one step moves on by three numbers, so the second vector
    // starts at 4.5.
    const float floats[] = {1, 2, 3, 4.5f, 5, 6};
    NaxVectorArrayItr f(floats, 2);
    NaxVector out;
    f.reset();
    ASSERT_FALSE(f.isDone());
    f.next();
    f.current(&out);
    EXPECT_EQ(out.x, 4.5);
    EXPECT_EQ(out.z, 6.0);
    f.next();
    EXPECT_TRUE(f.isDone());

    const double doubles[] = {0.1, 0.2, 0.3};
    NaxVectorArrayItr d(doubles, 1);
    d.reset();
    d.current(&out);
    // Exact equality holds only if the doubles are not narrowed on the way, since 0.2 as a float
    // is a different number.
    EXPECT_EQ(out.y, 0.2);

    const NaxVector vectors[] = {NaxVector(7, 8, 9)};
    NaxVectorArrayItr v(vectors, 1);
    v.reset();
    v.current(&out);
    EXPECT_EQ(out.z, 9.0);
    void* found = nullptr;
    EXPECT_TRUE(v.queryInterface("INaxVectorItr", &found, false));

    NaxVectorArrayItr empty(floats, 0);
    empty.reset();
    EXPECT_TRUE(empty.isDone());
    EXPECT_TRUE(asserts().reports().empty());

    // The cast picks one of the three pointer constructors, between which a bare nullptr would be
    // ambiguous. With no data the count of 3 is disregarded: the iterator is done at once and
    // reading leaves the output alone. The empty check just above makes sure that both reports
    // belong to this case.
    NaxVectorArrayItr none(static_cast<const float*>(nullptr), 3);
    EXPECT_TRUE(none.isDone());
    out.set(5, 5, 5);
    none.current(&out);
    EXPECT_EQ(out.x, 5.0);
    const auto reports = asserts().reports();
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].expression, "f_");
    EXPECT_EQ(reports[0].line, 292);
    EXPECT_EQ(reports[1].expression, "0");
    EXPECT_EQ(reports[1].line, 330);
}

}  // namespace
