#pragma once

#include "core/VLCollocInfoTool.h"
#include "kits/Analytics.h"
#include "shell/HNPTopWindowViewController.h"
#include "support/UIDriver.h"

namespace velmora::test {

// The UI fixture with the shell's process-wide objects fresh.
class ShellTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        kits::Analytics::resetShared();
        VLCollocInfoTool::resetForTesting();
        HNPTopWindowViewController::resetForTesting();
    }
    void TearDown() override
    {
        HNPTopWindowViewController::resetForTesting();
        UITest::TearDown();
    }
};

} // namespace velmora::test
