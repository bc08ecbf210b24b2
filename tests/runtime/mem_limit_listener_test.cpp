/*
 * Checks that the memory limit is the machine's physical memory by default and is replaced by a
 * setting once a settings store is registered with the host. Later changes to that setting reach
 * the limit through a listener, which answers interface queries under its base names and not under
 * its own class name.
 */
#include "runtime/mem_limit_listener.h"

#include <gtest/gtest.h>

#include "frame/iptr.h"
#include "frame/query_context.h"
#include "host/services/stand_in_settings_store.h"
#include "runtime/memory_status.h"
#include "support/host_fixture.h"

namespace {

using MemLimitTest = HostTest;

TEST_F(MemLimitTest, WithoutAStoreTheLimitIsThePhysicalMemory) {
    MachineMemory machine;
    ASSERT_TRUE(lumMachineMemory(&machine));
    EXPECT_EQ(lumMemLimit(), static_cast<std::int64_t>(machine.totalPhysical));
}

TEST_F(MemLimitTest, TheSettingReplacesItAndItsNoticesFollow) {
    auto* store = new StandInSettingsStore;
    host().addService(IDataStore::kInterfaceName, store);
    store->setDouble(0, "Memory/MemLimit", 1.5e9);

    EXPECT_EQ(lumMemLimit(), 1500000000);
    // Reading the limit has left one receiver registered for this key.
    EXPECT_EQ(store->receiverCount("Memory/MemLimit"), 1);
    // 3000000000 does not fit in a signed 32-bit integer, so the value also shows that the limit
    // is held wider.
    store->setDouble(0, "Memory/MemLimit", 3e9 + 0.75);  // truncated
    EXPECT_EQ(lumMemLimit(), 3000000000);
    store->setDouble(0, "Memory/Other", 7.0);
    store->setDouble(0, "memory/memlimit", 7.0);  // keys are case-sensitive
    EXPECT_EQ(lumMemLimit(), 3000000000);
    EXPECT_EQ(MemLimitListener::instance(), MemLimitListener::instance());
}

TEST_F(MemLimitTest, ListenerAnswersAsTheReceiverBase) {
    IPtr<MemLimitListener> listener(new MemLimitListener);
    EXPECT_STREQ(listener->className(), "LumDataReceiver");
    void* found = nullptr;
    EXPECT_TRUE(listener->queryInterface("LumDataReceiver", &found, false));
    EXPECT_TRUE(listener->queryInterface("INaxDataReceiver", &found, false));
    EXPECT_EQ(found, static_cast<INaxDataReceiver*>(listener.get()));
    EXPECT_TRUE(listener->queryInterface("INaxUnknown", &found, false));
    EXPECT_FALSE(listener->queryInterface("MemLimitListener", &found, false));

    IterStack<NameEntry> names;
    listInterfaceNames(&names, listener.get());
    ASSERT_EQ(names.count(), 2);
    // The list is indexed from 1 and leaves out INaxUnknown, although the query above answers that
    // name.
    EXPECT_EQ(names[1].name, "LumDataReceiver");
    EXPECT_EQ(names[2].name, "INaxDataReceiver");
}

}  // namespace
