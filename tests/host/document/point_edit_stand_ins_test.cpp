// The stand-in host's services behind the point edit commands: the point
// pickers and their recorded hits, the graphics document, the document's
// active object and the remover, the theme colours, the point-array
// iterator and the object-plane widget with a picker.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/points/typed_p_arrays.h"
#include "document_points.h"
#include "frame/iptr.h"
#include "frame/query_context.h"
#include "geometry/box3.h"
#include "host/document/recording_obj_plane_widget.h"
#include "host/document/recording_point_picks.h"
#include "host/document/stand_in_display_nodes.h"
#include "host/document/stand_in_doc_access.h"
#include "host/document/stand_in_document.h"
#include "host/document/stand_in_gfx_doc.h"
#include "host/document/stand_in_p_array_itr.h"
#include "host/document/stand_in_themes.h"
#include "host_api/igui_event.h"
#include "support/paged_fixture.h"

namespace {

class Click : public virtual IGuiEvent {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        // The class's own name is tried first, then the interface name. The base is virtual, so
        // its address can differ from that of this object; the cast hands over the interface's own
        // pointer.
        return queryInterfaceClass(name, context, this, className()) ||
               matchInterfaceName(name, context, static_cast<IGuiEvent*>(this),
                                  IGuiEvent::kInterfaceName);
    }
    const char* className() const override { return "Click"; }
    int x() override { return 4; }
    int y() override { return 5; }
    int code() override { return 0; }
    int modifiers() override { return 0; }
};

// A picker that answers one point, or none.
class OnePointPicker : public virtual INaxObjPlaneWidget_Picker {
public:
    bool queryInterface(const char* name, void* context, bool) override {
        return queryInterfaceClass(name, context, this, className()) ||
               matchInterfaceName(name, context, static_cast<INaxObjPlaneWidget_Picker*>(this),
                                  INaxObjPlaneWidget_Picker::kInterfaceName);
    }
    const char* className() const override { return "OnePointPicker"; }
    bool pick(int, int, NaxVector& point) override {
        // On failure the caller's point is left untouched, so the return value must be checked
        // before the point is used.
        if (!answer) return false;
        point = NaxVector(7, 8, 9);
        return true;
    }
    bool answer = false;
};

class PointEditStandIns : public PagedTest {};

TEST_F(PointEditStandIns, PickersAnswerTheRecordedHitsInOrder) {
    PointPickScript script;
    void* iface = nullptr;
    IPtr<INaxUnknown> near(RecordingPickNearPoint::create(script, &iface));
    IPtr<INaxUnknown> rect(RecordingPickPointsRect::create(script, &iface));
    // Each picker is queried for two interfaces of the same object: one starts the pick, the other
    // reads its result.
    QueryCast<INaxPickNearPoint> nearPicker(near.get());
    QueryCast<INaxPick> nearPick(near.get());
    QueryCast<INaxPickPointsRect> rectPicker(rect.get());
    QueryCast<INaxPick> rectPick(rect.get());
    // Stops the test here if a cast failed, since the pointers are used below without further
    // checks.
    ASSERT_TRUE(nearPicker && nearPick && rectPicker && rectPick);

    // The hits are filled in after the pickers were created, so the pickers must read the shared
    // script when they run and not copy it at creation.
    script.nearHits = {7, 12};
    script.rectHits = {0};
    Click click;
    // Each near pick moves on by one recorded hit: the first gives 7, the second 12, and the third
    // finds the list used up and reports -1.
    nearPicker->pick(&click);
    EXPECT_TRUE(nearPick->hasHit(0));
    EXPECT_EQ(nearPick->hitIndex(nullptr), 7);
    nearPicker->pick(&click);
    EXPECT_EQ(nearPick->hitIndex(nullptr), 12);
    nearPicker->pick(&click);
    EXPECT_FALSE(nearPick->hasHit(0)) << "no hit left";
    EXPECT_EQ(nearPick->hitIndex(nullptr), -1);

    rectPicker->setRect(4, 5, 0);
    rectPick->addNode(nullptr);
    rectPick->run();
    EXPECT_TRUE(rectPick->hasHit(0));
    EXPECT_EQ(rectPick->hitIndex(nullptr), 0);
    // The third near pick is logged although it found nothing, while reading results through
    // hasHit and hitIndex adds no entry.
    EXPECT_EQ(script.record.calls(),
              (std::vector<std::string>{"near pick 4 5", "near pick 4 5", "near pick 4 5",
                                        "rect setRect 4 5 0", "rect addNode", "rect run"}));
}

TEST_F(PointEditStandIns, GraphicsDocumentDocumentAndRemover) {
    StandInDocument document;
    IPtr<StandInPoints> a = pointsAt({{0, 0, 0}, {2, 4, 1}});
    StandInDocObject* first = document.add("a", a.get());
    StandInDocObject* second = document.add("b", pointsAt({{1, 1, 1}}).get());
    document.setActive({first, second});
    // An object without points that is never added to the document. The cast gives the null a
    // type, so the constructor taking points is chosen.
    IPtr<StandInDocObject> bare(new StandInDocObject("bare", static_cast<StandInPoints*>(nullptr)));

    IPtr<StandInGfxDoc> graphics(new StandInGfxDoc);
    IGfxObjectGraphics* display = graphics->objectGraphics(first);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(graphics->objectGraphics(first), display) << "one display per object";
    // The points span 2, 4 and 1 along the axes, so the largest extent is 4.
    EXPECT_EQ(display->bounds().maxExtent(), 4.0);
    ASSERT_NE(display->child("Point"), nullptr);
    EXPECT_NE(display->child("Point")->target(), nullptr);
    EXPECT_EQ(display->child("Mesh"), nullptr);
    EXPECT_EQ(graphics->objectGraphics(bare.get())->child("Point"), nullptr);
    EXPECT_TRUE(graphics->objectGraphics(bare.get())->bounds().isEmpty());
    EXPECT_EQ(graphics->objectGraphics(nullptr), nullptr);

    IPtr<StandInDoc> doc(new StandInDoc);
    IPtr<StandInObjectRemover> remover(new StandInObjectRemover);
    doc->setActive(bare.get());
    EXPECT_EQ(doc->activeObject(0, 0), bare.get()) << "no document: the one set";
    doc->setDocument(&document);
    remover->setDocument(&document);
    // Once a document is set, its active list {first, second} takes over from the object set
    // directly, and the first entry is the answer.
    EXPECT_EQ(doc->activeObject(0, 0), first);
    INaxObjectIter* all = doc->objects(2, 0, 0, 0);
    EXPECT_EQ(all->first(), first);
    EXPECT_EQ(all->next(), second);
    EXPECT_EQ(all->next(), nullptr);
    remover->remove(first, 1, 1);
    EXPECT_EQ(remover->calls(), std::vector<std::string>{"remove a 1 1"});
    EXPECT_EQ(document.objectCount(), 1);
    // Removing the first object also takes it off the active list, so the second moves up.
    EXPECT_EQ(doc->activeObject(0, 0), second);
    // One reference is the local pointer's; the other shows that the removed points are still held
    // elsewhere.
    EXPECT_EQ(a->refCount(), 2) << "kept alive for the history";
    EXPECT_FALSE(document.remove(first)) << "no longer one of its own";
    EXPECT_EQ(doc->objects(2, 0, 0, 0)->first(), second) << "the walk follows the document";
}

TEST_F(PointEditStandIns, ThemeColoursAndTheArrayIterator) {
    IPtr<StandInThemes> themes(new StandInThemes);
    IGuiTheme* theme = themes->currentTheme();
    EXPECT_EQ(theme->color("ColorUnselectedPoints").green, 0.75f);
    EXPECT_EQ(theme->color("NoSuchColour").red, 0.0f);
    themes->theme().setColor("ColorUnselectedPoints", LumColor(0, 0, 1, 1));
    // The theme pointer was fetched before the change, so a colour set later must be visible
    // through it.
    EXPECT_EQ(theme->color("ColorUnselectedPoints").blue, 1.0f);

    void* iface = nullptr;
    IPtr<INaxUnknown> made(StandInPArrayItr::create(&iface));
    QueryCast<INaxPArrayItr> iterator(made.get());
    ASSERT_TRUE(iterator);
    IPtr<DoublePArray> array(new DoublePArray(4));
    // The node is made before an array is bound, so each walk has to look at the iterator's
    // current state.
    IPtr<StandInStaticIteratorNode> node(new StandInStaticIteratorNode(iterator.get()));
    EXPECT_TRUE(node->walk().empty()) << "no array";
    iterator->bind(array.get(), 0);
    // The 4 given to the constructor is not a number of points: nothing is walked until points are
    // appended.
    EXPECT_TRUE(node->walk().empty()) << "an empty array";
    array->append(NaxVector(1, 2, 3));
    array->append(NaxVector(4, 5, 6));
    // The second pass shows that a walk starts again from the beginning; an iterator left at its
    // end would give nothing.
    for (int traversal = 0; traversal < 2; ++traversal) {
        const auto primitives = node->walk();
        ASSERT_EQ(primitives.size(), 1u);
        EXPECT_EQ(primitives[0].type, 0);
        EXPECT_EQ(primitives[0].vertices, (std::vector<NaxVector>{{1, 2, 3}, {4, 5, 6}}));
    }
}

TEST_F(PointEditStandIns, ThePlaneWidgetSnapsToWhatItsPickerAnswers) {
    StandInDocument document;
    StandInDocObject* object = document.add("a", pointsAt({{0, 0, 0}}).get());
    object->setPlacement(Matrix4::translation(NaxVector(0, 0, 1)));
    void* iface = nullptr;
    IPtr<INaxUnknown> made(RecordingObjPlaneWidget::create(&iface));
    auto* widget = dynamic_cast<RecordingObjPlaneWidget*>(made.get());
    ASSERT_NE(widget, nullptr);
    EXPECT_EQ(widget->plane().c, 1.0) << "z = 0 at first";
    IPtr<OnePointPicker> picker(new OnePointPicker);
    widget->setPicker(picker.get());
    widget->setObject(object);
    Click click;
    // The call is still logged, but with no "picked" entry after it.
    widget->mouseUp(&click);  // not active: nothing asked
    widget->setActive(true);
    widget->mouseUp(&click);
    // The picker was asked this time and declined, so the plane stays where it was.
    EXPECT_EQ(widget->plane().d, 0.0) << "no point answered";
    picker->answer = true;
    widget->mouseUp(&click);
    // The picked z of 9 less the object's shift of 1 gives 8, so the plane is kept in the object's
    // own space.
    EXPECT_EQ(widget->plane().d, 8.0) << "through (7, 8, 9) less the placement";
    EXPECT_EQ(widget->calls(),
              (std::vector<std::string>{"setPicker", "setObject", "mouseUp 4 5", "setActive 1",
                                        "mouseUp 4 5", "picked none", "mouseUp 4 5", "picked"}));
    widget->setPicker(nullptr);
    // Only the local pointer is left, so the widget must drop its reference when its picker is
    // cleared.
    EXPECT_EQ(picker->refCount(), 1);
}

}  // namespace
