// The stand-in host's object selector: its "Target" list offers the
// document objects the command's filter accepts, a user chooses one by
// name, and the choice is answered only while it is still valid.

#include <gtest/gtest.h>

#include <string>

#include "document_points.h"
#include "frame/query_context.h"
#include "host/document/dialog_entry.h"
#include "host/document/stand_in_dialog.h"
#include "host/document/stand_in_doc_access.h"
#include "host/document/stand_in_document.h"
#include "host/document/stand_in_obj_selector.h"
#include "support/paged_fixture.h"

namespace {

// Accepts the objects whose name differs from one name.
class AllBut : public virtual INaxObjFilter {
public:
    explicit AllBut(std::string name) : name_(std::move(name)) {}
    bool queryInterface(const char* name, void* context, bool) override {
        // The cast to INaxObjFilter comes before the pointer goes out untyped, since with virtual
        // inheritance that base can lie at another address than the AllBut object.
        return matchInterfaceName(name, context, static_cast<INaxObjFilter*>(this),
                                  INaxObjFilter::kInterfaceName);
    }
    const char* className() const override { return "AllBut"; }
    bool accepts(INaxDocObject* object) override {
        // Counted before the object is looked at, so a refused or null object still counts as a
        // question.
        ++asked;
        return object && object->objectName().utf8() != name_;
    }
    // Left public so that a test can change the refused name after the selector already has the
    // filter.
    std::string name_;
    int asked = 0;
};

class ObjSelectorTest : public PagedTest {};

TEST_F(ObjSelectorTest, OffersWhatTheFilterAcceptsAndAnswersTheChoiceByName) {
    StandInDocument document;
    StandInDocObject* a = document.add("a", pointsAt({{0, 0, 0}}).get());
    StandInDocObject* b = document.add("b", pointsAt({{1, 0, 0}}).get());
    StandInDocObject* c = document.add("c", pointsAt({{2, 0, 0}}).get());
    IPtr<StandInDoc> doc(new StandInDoc);
    doc->setDocument(&document);
    IPtr<StandInObjSelector> selector(new StandInObjSelector(*doc));
    IPtr<StandInDialog> dialog(new StandInDialog);
    selector->addToDialog(dialog.get(), LumWString());
    ASSERT_TRUE(dialog->hasControl(StandInObjSelector::kTargetId));
    EXPECT_EQ(dialog->control(StandInObjSelector::kTargetId).key, "Target");
    EXPECT_EQ(dialog->control(StandInObjSelector::kTargetId).label, "Target");

    IPtr<AllBut> filter(new AllBut("a"));
    ASSERT_TRUE(selector->setFilter(filter.get()));
    // Both names differ from "a", and the list keeps the order in which the objects were added.
    EXPECT_EQ(selector->offered(), (std::vector<StandInDocObject*>{b, c}));
    EXPECT_EQ(selector->selected(), nullptr) << "nothing is chosen at first";

    int id = 0;
    std::string reason;
    // The key gives the control's id, which enterDialogValue needs to enter a name as a user
    // would.
    ASSERT_TRUE(findDialogKey(*dialog, "Target", id));
    EXPECT_FALSE(enterDialogValue(*dialog, id, "a", reason)) << "the filter refused it";
    ASSERT_TRUE(enterDialogValue(*dialog, id, "c", reason)) << reason;
    EXPECT_EQ(selector->selected(), c);

    filter->name_ = "c";  // the filter is asked again
    EXPECT_EQ(selector->selected(), nullptr);
    // The filter must accept c again before c is removed; otherwise its refusal would already
    // explain the null, and the removal would go untested.
    filter->name_ = "a";
    document.remove(c);
    EXPECT_EQ(selector->selected(), nullptr) << "no longer in the document";
    (void)a;

    selector->close();
    EXPECT_EQ(selector->selected(), nullptr);
}

TEST_F(ObjSelectorTest, AFilterThatAcceptsNothingLeavesNothingToChoose) {
    StandInDocument document;
    document.add("a", pointsAt({{0, 0, 0}}).get());
    IPtr<StandInDoc> doc(new StandInDoc);
    doc->setDocument(&document);
    IPtr<StandInObjSelector> selector(new StandInObjSelector(*doc));
    IPtr<AllBut> filter(new AllBut("a"));
    // The document's one object is the one refused, so setFilter reports false, after one
    // question, and the offered list is empty.
    EXPECT_FALSE(selector->setFilter(filter.get()));
    EXPECT_EQ(filter->asked, 1);
    EXPECT_TRUE(selector->offered().empty());
}

}  // namespace
