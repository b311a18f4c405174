/*
 * Tests the two-pane channel browser, with kinds on the left and the chosen kind's channels on the
 * right. The view shows a page from HNPShequPindaoKindCacher when a usable one is there and
 * otherwise asks its delegate. The tests therefore fill the cache, set the kinds and compare the
 * calls RecordingLoader wrote down as text. The recorder never delivers a page, so the channels on
 * the right come from the cache. Calls are cleared between steps so that an expectation covers one
 * step.
 */
#include "channels/lists/KRPindaoListCell.h"
#include "channels/tabs/KRPindaoKindCell.h"
#include "channels/tabs/KRPindaoKindView.h"

#include "support/UIDriver.h"

#include "base/JsonValue.h"
#include "core/store/HNPShequPindaoKindCacher.h"
#include "core/util/QLLocalizable.h"
#include "kits/ProgressHUD.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace kind_browser {

// Every call the browser makes of its loader, in order.
class RecordingLoader : public KRPindaoKindViewDelegate {
public:
    std::vector<std::string> calls;
    bool answersRefresh = true;

    void pindaoKindView(KRPindaoKindView&, const std::string& class_id, long index) override
    {
        calls.push_back("first " + class_id + " " + std::to_string(index));
    }
    void pindaoKindView(KRPindaoKindView&, const std::shared_ptr<Pindao>& pindao) override
    {
        calls.push_back("open " + pindao->pindaoId);
    }
    // Both pull controls arrive through this overload; the one that is not the view's header is
    // written down as "footer".
    void pindaoKindView(KRPindaoKindView& view, const std::string& class_id, long index,
        const std::shared_ptr<kits::RefreshComponent>& refresh) override
    {
        calls.push_back(std::string(refresh == view.header() ? "header " : "footer ") + class_id + " "
            + std::to_string(index));
    }
    bool respondsToPindaoKindViewRefresh() const override { return answersRefresh; }
    void setProperty(bool flag) override { calls.push_back(flag ? "YES" : "NO"); }
};

std::shared_ptr<Pindao> kind(const std::string& id, const std::string& name)
{
    return Pindao::getPindaoByJson({{"class_id", id}, {"class_name", name}});
}

// Ids run from `first`, so channelPage(12) holds ids 1 to 12 named 频道1 to 频道12.
base::Json channelPage(int count, int first = 1)
{
    base::Json list = base::Json::array();
    for (int i = first; i < first + count; ++i)
        list.push_back({{"id", i}, {"kind", "频道" + std::to_string(i)}, {"img_id", 0}});
    return {{"ret", 1}, {"list", list}};
}

class KindBrowserTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        window = std::make_shared<ui::Window>();
        window->setRootViewController(std::make_shared<ui::ViewController>());
        window->makeKeyAndVisible();
        // The loader is set before any kinds are, so the calls made by the first setPindaoKinds
        // are already recorded.
        browser = KRPindaoKindView::make({0, 72, 375, 546});
        browser->setDelegate(loader);
        window->rootViewController()->view()->addSubview(browser);
        ui.settle();
    }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<KRPindaoKindView> browser;
    std::shared_ptr<RecordingLoader> loader = std::make_shared<RecordingLoader>();
};

TEST_F(KindBrowserTest, NoKindsChangeNothingAndAsksNothing)
{
    browser->setPindaoKinds({});
    EXPECT_TRUE(loader->calls.empty());
    EXPECT_EQ(browser->leftView()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(browser->currentKindId(), "");
    EXPECT_FALSE(kits::ProgressHUD::isVisible());
}

TEST_F(KindBrowserTest, ACachedKindShowsAtOnceAndAnUncachedOneAsksForIndexZero)
{
    // Only kind 5 gets a usable page: the "list" of 6 is text, and 7 gets no entry in this test.
    ASSERT_TRUE(HNPShequPindaoKindCacher::sharedManager().insertKindId("5", channelPage(12)));
    // Damaged caches count as none.
    ASSERT_TRUE(HNPShequPindaoKindCacher::sharedManager().insertKindId("6", {{"ret", 1}, {"list", "x"}}));

    browser->setPindaoKinds({kind("5", "生活"), kind("6", "没有翻译的名字"), kind("7", "空")});
    ui.settle();
    // Setting the kinds chooses the first one by itself. Its page is cached, so the lone "NO"
    // means nothing was requested.
    EXPECT_EQ(loader->calls, std::vector<std::string>{"NO"});
    EXPECT_EQ(browser->currentKindId(), "5");
    EXPECT_EQ(browser->requestSign(), "5");
    ASSERT_EQ(browser->pindaoLists().size(), 12u);
    EXPECT_EQ(browser->pindaoLists()[11]->name, "频道12");
    EXPECT_EQ(browser->rightView()->numberOfRowsInSection(0), 12);
    EXPECT_FALSE(kits::ProgressHUD::isVisible());

    // The first kind is selected and has no top line; names go through the language bundle.
    auto first
        = std::dynamic_pointer_cast<KRPindaoKindCell>(browser->leftView()->cellForRowAtIndexPath({0, 0}));
    auto second
        = std::dynamic_pointer_cast<KRPindaoKindCell>(browser->leftView()->cellForRowAtIndexPath({0, 1}));
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->isSelected());
    EXPECT_TRUE(first->topLineView()->isHidden());
    EXPECT_FALSE(second->topLineView()->isHidden());
    EXPECT_EQ(first->pindaoKindLabel()->text(), QLLocalizable::localizedString("生活"));
    EXPECT_EQ(second->pindaoKindLabel()->text(), "没有翻译的名字");
    EXPECT_FALSE(first->columnLineView()->isHidden());
    EXPECT_TRUE(second->columnLineView()->isHidden());

    loader->calls.clear();
    ASSERT_TRUE(ui.tap(second));
    ui.settle();
    // The leading "NO" is written for a cached kind too; "YES" and the request for index 0 follow
    // only because kind 6 has no usable page.
    EXPECT_EQ(loader->calls, (std::vector<std::string>{"NO", "YES", "first 6 0"}));
    EXPECT_EQ(browser->requestSign(), "6");
    // The channels of kind 5 must go at once, or they would stand under kind 6 while its page is
    // awaited.
    EXPECT_TRUE(browser->pindaoLists().empty());
    EXPECT_EQ(browser->rightView()->numberOfRowsInSection(0), 0);
    EXPECT_TRUE(kits::ProgressHUD::isVisible());

    // Back to the cached kind: no request, the HUD goes.
    loader->calls.clear();
    browser->chooseKind(0);
    EXPECT_EQ(loader->calls, std::vector<std::string>{"NO"});
    EXPECT_EQ(browser->pindaoLists().size(), 12u);
    EXPECT_FALSE(kits::ProgressHUD::isVisible());

    // A row outside the kinds is ignored past the first step.
    loader->calls.clear();
    // Three kinds fill rows 0 to 2, so 3 is the first row outside; the chosen kind stays 5.
    browser->chooseKind(3);
    EXPECT_EQ(loader->calls, std::vector<std::string>{"NO"});
    EXPECT_EQ(browser->currentKindId(), "5");
}

TEST_F(KindBrowserTest, PullsAskTheirPageAndATapOpensTheChannel)
{
    ASSERT_TRUE(HNPShequPindaoKindCacher::sharedManager().insertKindId("5", channelPage(20)));
    browser->setPindaoKinds({kind("5", "生活")});
    ui.settle();
    loader->calls.clear();

    // The footer asks from 20, the number of channels already held, while the header starts again
    // at 0 and is the one that sets the flag to "YES" first.
    browser->footer()->refreshingBlock();
    browser->header()->refreshingBlock();
    EXPECT_EQ(loader->calls, (std::vector<std::string>{"footer 5 20", "YES", "header 5 0"}));

    loader->calls.clear();
    auto row = browser->rightView()->cellForRowAtIndexPath({0, 2});
    ASSERT_TRUE(row);
    // Rows count from 0 and ids from 1, so row 2 opens channel 3.
    browser->didSelectRowAtIndexPath(*browser->rightView(), {0, 2});
    EXPECT_EQ(loader->calls, std::vector<std::string>{"open 3"});

    // A loader that cannot page is not asked, and the control does not stay spinning.
    loader->answersRefresh = false;
    loader->calls.clear();
    // The header is set spinning first, so that the last check can see the block stop it.
    browser->header()->beginRefreshing();
    browser->header()->refreshingBlock();
    EXPECT_TRUE(loader->calls.empty());
    EXPECT_FALSE(browser->header()->isRefreshing());
}

} // namespace kind_browser
