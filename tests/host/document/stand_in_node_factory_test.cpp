/*
 * Asks the factory for a node by interface name: one name yields null, while "INaxText" yields a
 * node whose text, anchor, angle and name are read back after a single set.
 */
#include "host/document/stand_in_node_factory.h"

#include <gtest/gtest.h>

#include "frame/iptr.h"

namespace {

TEST(StandInNodeFactoryTest, MakesTextNodesOnly) {
    IPtr<StandInNodeFactory> factory(new StandInNodeFactory);
    EXPECT_EQ(factory->create("INaxSphereNode", nullptr, "node"), nullptr);
    IPtr<INaxUnknown> node(factory->create("INaxText", nullptr, "label"));
    ASSERT_TRUE(node);
    // The refused request is not counted, so two create calls leave 1.
    EXPECT_EQ(factory->created(), 1);
    QueryCast<INaxText> text(node.get());
    ASSERT_TRUE(text);
    text->set(LumWString("abc"), NaxVector(1, 2, 3), 0, 4, 5, 0.5, 2);
    EXPECT_TRUE(text->text() == LumWString("abc"));
    StandInText* stored = dynamic_cast<StandInText*>(text.get());
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(stored->anchor().y, 2.0);
    EXPECT_EQ(stored->angle(), 0.5);
    EXPECT_TRUE(stored->nodeName() == "label");
}

}  // namespace
