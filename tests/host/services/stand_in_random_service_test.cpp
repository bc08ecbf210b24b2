#include "host/services/stand_in_random_service.h"

#include <gtest/gtest.h>

#include "frame/iptr.h"
#include "host_api/inax_random.h"
#include "runtime/lum_random.h"
#include "support/host_fixture.h"

namespace {

// What the module does to get a generator from the host: look it up by
// name and keep it (one reference).
IPtr<INaxRandom> generatorFromHost() {
    return SPtr<INaxRandom>();
}

TEST(StandInRandomService, EveryLookUpAnswersANewGenerator) {
    ScopedHost scoped;
    EXPECT_TRUE(scoped.host().hasService("INaxRandom"));
    IPtr<INaxRandom> a = generatorFromHost();
    IPtr<INaxRandom> b = generatorFromHost();
    ASSERT_TRUE(a);
    ASSERT_TRUE(b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_EQ(a.unknown()->refCount(), 1);  // ours alone

    // Seeded alike they give one sequence: the module's own generator's.
    a->seed(412);
    b->seed(412);
    LumRandom own(412);
    for (int i = 0; i < 50; ++i) {
        const int v = own.nextInt(1000);
        EXPECT_EQ(a->nextInt(1000), v);
        EXPECT_EQ(b->nextInt(1000), v);
    }
}

TEST(StandInRandomService, RemovingItSwitchesItOff) {
    ScopedHost scoped;
    scoped.host().removeService("INaxRandom");
    EXPECT_FALSE(scoped.host().hasService("INaxRandom"));
    EXPECT_FALSE(generatorFromHost());
    EXPECT_TRUE(scoped.host().addServiceFactory("INaxRandom", newStandInRandom));
    EXPECT_TRUE(generatorFromHost());
}

}  // namespace
