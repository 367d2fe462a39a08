// The tools layer on the fake host.
#pragma once

#include <gtest/gtest.h>

#include "support/platform_rig.h"
#include "tools/tools_hooks.h"

namespace kesh::test {

class DebuggingTest : public testing::Test, protected PlatformRig {
protected:
    DebuggingTest() { tools_init(); }

    // traced.s, about to run its first instruction.
    static void start_traced() { start_genesis(fixture("traced.bin")); }

private:
    Override<ToolsHooks> hooks_{tools_hooks, tools_hooks};
};

} // namespace kesh::test
