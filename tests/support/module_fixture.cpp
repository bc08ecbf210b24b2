/*
 * Makes a component through the module's entry point and attaches it to the host once the base
 * fixture is set up.
 */
#include "support/module_fixture.h"

#include <gtest/gtest.h>

#include "host/services/stand_in_hook.h"
#include "host_api/nax_entry_point.h"

void attachModuleComponent(StandInHook& host) {
    void* made = nullptr;
    ASSERT_EQ(EntryPoint(nullptr, &made), 1);
    ASSERT_TRUE(host.attachComponent(static_cast<INaxUnknown*>(made)));
}

void ModuleTest::SetUp() {
    PagedTest::SetUp();
    attachModuleComponent(host());
}
