#include "ClientStart.h"
#include "base/Log.h"
#include "support/UIDriver.h"
#include "ui/Window.h"
#include "uikit/controls/Praise.h"

#include <gtest/gtest.h>

namespace {

using ClientStartTest = velmora::test::UITest;

// The platform names no key of the client's: the start hands them down before anything is logged.
TEST_F(ClientStartTest, HandsTheLogTheClientsSecretKeys)
{
    base::setSecretKeys({});
    ASSERT_EQ(base::redact("s_id=abc"), "s_id=abc");
    ClientStart::prepare();
    EXPECT_EQ(base::redact("GET /api?s_id=abc&page=2&vl_token=t0k"),
        "GET /api?s_id=<redacted>&page=2&vl_token=<redacted>");
    EXPECT_EQ(base::redact(R"({"pwd":"p","name":"bob"})"), R"({"pwd":"<redacted>","name":"bob"})");
}

// An attachment's upload toast is its file's name and the service's message ("季度报告.pdf上传成功"):
// in another language the untranslated rule takes it for the code's own text unless it is marked as
// written; a toast of the code's own words is still found.
TEST_F(ClientStartTest, AToastOfWrittenWordsPassesTheUntranslatedRule)
{
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    ui::LayoutRules rules = ClientStart::layoutRules();
    rules.untranslated = {"成功"};
    const auto untranslated = [&] {
        std::vector<std::string> found;
        for (const auto& finding : ui.checkLayout(rules))
            if (finding.rule == ui::LayoutFinding::Rule::Untranslated)
                found.push_back(finding.describe());
        return found;
    };
    Praise::hudShowWrittenText("季度报告.pdf上传成功", window);
    ui.settle();
    EXPECT_TRUE(untranslated().empty());
    Praise::hudShowTextOnly("上传成功", window);
    ui.settle();
    EXPECT_EQ(untranslated().size(), 1u);
    advance(2);
}

} // namespace
