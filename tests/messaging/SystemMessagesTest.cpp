#include "messaging/notices/KRVSysMsgController.h"
#include "messaging/notices/SysMsgText.h"

#include "SystemListTest.h"
#include "support/HugeText.h"

#include "core/app/CommunityCurrency.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "core/util/TimeUtil.h"
#include "messaging/public/HNPMsgCacher.h"
#include "messaging/public/MessagingScreens.h"
#include "web/LinkHandlers.h"
#include "web/Routes.h"

#include "base/JsonValue.h"
#include "gfx/TextMeasure.h"
#include "ui/Label.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"
#include "uikit/screens/ScreenRouter.h"

using namespace velmora::test;
using standin::Reply;

namespace system_messages_test {

struct Expected {
    const char* text;
    std::vector<std::pair<SysMsgLink::Kind, std::string>> links;
};

// The words the client puts around the tags follow the member's language; the links stay.
TEST(SysMsgText, TheBuyerLineIsInTheMembersLanguage)
{
    QLLocalizable::setUserlanguage("en");
    const SysMsgText out
        = rewriteSysMsg("甲《[p:88:标题]》乙[user:5:%@小明]丙[currency:x:y:30积分]", "coins");
    EXPECT_EQ(out.text, "甲《标题》 bought by %@小明, earning 30coins");
    ASSERT_EQ(out.links.size(), 3u);
    EXPECT_EQ(out.links[1].text, "%@小明");
    EXPECT_EQ(out.links[2].text, "30coins");
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST(SysMsgText, EachFormRewritesItsTagsIntoLinks)
{
    QLLocalizable::initUserLanguageToChinese();
    using K = SysMsgLink::Kind;
    const std::pair<const char*, Expected> cases[] = {
        {"甲《[p:88:标题]》乙[user:5:小明]丙[currency:x:y:30积分]",
            {"甲《标题》被小明购买，获得 30金币",
                {{K::Post, "标题"}, {K::User, "小明"}, {K::Amount, "30金币"}}}},
        {"甲《[p:88:标题]》乙[currency:x:y:30积分]",
            {"甲《标题》乙 30金币", {{K::Post, "标题"}, {K::Amount, "30金币"}}}},
        {"你获得[currency:a:b:12积分]", {"你获得12", {{K::Amount, "12"}}}},
        // The name stands where its tag stood, whatever comes before and after it.
        {"甲《[p:88:标题]》被[user:5:小明]收藏",
            {"甲《标题》被小明收藏", {{K::Post, "标题"}, {K::User, "小明"}}}},
        {"《[p:88:标题]》[user:5:小明]", {"《标题》小明", {{K::Post, "标题"}, {K::User, "小明"}}}},
        {"《[p:9:只有帖子]》已加精", {"《只有帖子》已加精", {{K::Post, "只有帖子"}}}},
        // Fits no form, or a tag lacks parts: still no tag shows; what it names links.
        {"欢迎加入社区", {"欢迎加入社区", {}}},
        {"你的帖子《[p:9105]》已通过审核", {"你的帖子《9105》已通过审核", {{K::Post, "9105"}}}},
        {"管理员[user:20002:山风]给你留言了", {"管理员山风给你留言了", {{K::User, "山风"}}}},
        {"[user:7:]关注了你", {"7关注了你", {{K::User, "7"}}}},
        {"你获得[currency:12积分]", {"你获得12金币", {{K::Amount, "12金币"}}}},
        {"《[p:88:标题]》由[user:5:小明]转给[user:6:阿青]",
            {"《标题》由小明转给阿青", {{K::Post, "标题"}, {K::User, "小明"}, {K::User, "阿青"}}}},
        // An unknown tag shows its readable part; faces and a lone bracket stay.
        {"请看[活动:3001:春季徒步]详情[f002]", {"请看春季徒步详情[f002]", {}}},
        {"[图片][topic:55]", {"图片", {}}},
        {"积分]在前[currency:a:b:3", {"积分]在前[currency:a:b:3", {}}},
        {"]》反了《[p:1:x", {"]》反了《[p:1:x", {}}},
        {"《[p:1:]》空标题", {"《》空标题", {}}},
        // A word that only begins like a member tag names no member.
        {"甲《[p:88:标题]》乙[userx:5:小明]丙", {"甲《标题》乙小明丙", {{K::Post, "标题"}}}},
        {"甲《[r:88:标题]》乙[user:5:小明]丙", {"甲《标题》乙小明丙", {{K::User, "小明"}}}},
        // A tag inside another is read first; the outer one reads its text and no bracket is left.
        {"内外[user:[p:1:内]:外]尾", {"内外外尾", {{K::User, "外"}}}},
        {"[p:1:[user:2:名]]", {"名", {{K::Post, "名"}}}},
        {"[[[x]]]", {"x", {}}},
        {"甲《[p:88:[f002]标题]》", {"甲《[f002]标题》", {{K::Post, "[f002]标题"}}}},
        {"[a[b]", {"[ab", {}}},
    };
    for (const auto& [content, expected] : cases) {
        const SysMsgText out = rewriteSysMsg(content, "金币");
        EXPECT_EQ(out.text, expected.text) << content;
        ASSERT_EQ(out.links.size(), expected.links.size()) << content;
        for (size_t i = 0; i < out.links.size(); ++i) {
            EXPECT_EQ(out.links[i].kind, expected.links[i].first) << content;
            EXPECT_EQ(out.links[i].text, expected.links[i].second) << content;
        }
    }
    // Each link stands where its tag stood: the same words elsewhere are not linked.
    for (const auto& [content, expected] : cases) {
        const SysMsgText out = rewriteSysMsg(content, "金币");
        for (const SysMsgLink& link : out.links)
            EXPECT_EQ(out.text.substr(link.at, link.text.size()), link.text) << content;
    }
    const SysMsgText echoed = rewriteSysMsg("山风说[user:20002:山风]来过", "金币");
    EXPECT_EQ(echoed.text, "山风说山风来过");
    ASSERT_EQ(echoed.links.size(), 1u);
    EXPECT_EQ(echoed.links[0].at, std::string_view("山风说").size());
    const SysMsgText a1 = rewriteSysMsg(cases[0].first, "金币");
    EXPECT_EQ(a1.links[0].id, "88");
    EXPECT_EQ(a1.links[1].id, "5");
    EXPECT_EQ(rewriteSysMsg("你的帖子《[p:9105]》已通过审核", "金币").links.at(0).id, "9105");
    EXPECT_EQ(rewriteSysMsg("管理员[user:20002:山风]给你留言了", "金币").links.at(0).id, "20002");
}

base::Json message(long id, const std::string& content = "你获得[currency:a:b:1积分]")
{
    return {{"sys_id", std::to_string(id)}, {"uid", "20001"}, {"content", content},
        {"create_time_i", 1765800000}, {"states", 0}, {"app_kind", "tolvex_10001"}};
}

base::Json page(long from, long count)
{
    base::Json list = base::Json::array();
    for (long id = from; id < from + count; ++id)
        list.push_back(message(id));
    return {{"ret", 1}, {"list", list}};
}

class SystemMessagesTest : public SystemListTest<KRVSysMsgController> {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        CommunityCurrency::shared().GiftName = "金币";
        signIn({{"ret", 1}, {"count", 7}, {"reply_cnt", 2}});
    }
};

TEST_F(SystemMessagesTest, OpeningClearsTheWalletCountWhateverTheRequestDoes)
{
    open(Reply::dropped());
    EXPECT_EQ(HNPMsgCacher::getWalletMsgCatch(), 0);
    EXPECT_EQ(HNPMsgCacher::getCommentMsgCatch(), 2);
    const auto request = server().requests(kSystemListAction).at(0);
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.param("index"), "0");
    EXPECT_EQ(request.param("size"), "20");
    EXPECT_EQ(request.param("uid"), "20001");
    EXPECT_EQ(request.param("app_kind"), "tolvex_10001");
}

TEST_F(SystemMessagesTest, APullUpAsksFromTheLastPartialPageAndDropsRepeats)
{
    open(Reply::json(page(1, 20)));
    pullUp(Reply::json(page(21, 20)));
    pullUp(Reply::json(page(41, 5)));
    ASSERT_EQ(list->dataList().size(), 45U);
    pullUp(Reply::json(page(41, 7)));
    EXPECT_EQ(server().requests(kSystemListAction).back().param("index"), "40");
    EXPECT_EQ(server().requests(kSystemListAction).back().param("size"), "20");
    EXPECT_EQ(list->dataList().size(), 47U) << "the five repeated messages are dropped";
    EXPECT_EQ(list->dataList().back().sys_id, "47");

    // An empty page ends the paging; a pull-down with an empty list empties the rows.
    pullUp(Reply::json({{"ret", 1}, {"list", base::Json::array()}}));
    EXPECT_EQ(list->loader()->footer()->state(), kits::RefreshState::NoMoreData);
    server().enqueue(kSystemListAction, Reply::json({{"ret", 0}, {"list", base::Json::array()}}));
    list->loader()->refresh();
    ASSERT_TRUE(pumpUntil([&] { return list->dataList().empty(); }));
    EXPECT_EQ(list->loader()->footer()->state(), kits::RefreshState::NoMoreData);
}

TEST_F(SystemMessagesTest, HostileRepliesKeepTheRows)
{
    open(Reply::json(page(1, 3)));
    const Reply hostile[] = {Reply::text("<html>", "text/html"), Reply::dropped(),
        Reply::json({{"ret", 1}, {"list", "x"}}), Reply::json({{"ret", 1}, {"list", {1, "a"}}}),
        Reply::json({{"msg", "session_error"}}), Reply::json({{"ret", 1}, {"list", {{{"sys_id", {1}}}}}})};
    for (const auto& reply : hostile)
        pullUp(reply);
    EXPECT_GE(list->dataList().size(), 3U);
    EXPECT_EQ(list->dataList()[0].sys_id, "1");
    EXPECT_FALSE(alertsOnScreen().empty()) << "a reply without \"ret\" shows its text";
}

TEST_F(SystemMessagesTest, AReusedCellOpensOnlyItsOwnLinks)
{
    std::vector<std::string> opened;
    web::LinkHandlers::shared().toQMDetail
        = [&opened](const std::string& id, const std::string& type, const web::LinkHandlers::Screen&) {
              opened.push_back("currency " + id + "/" + type);
          };
    ScreenRouter::shared().registerRoute(routes::kPersonalPage, [&opened](const base::Json& parameters) {
        opened.push_back("user " + base::stringValue(parameters, "user_id"));
        return std::make_shared<ui::ViewController>();
    });
    ScreenRouter::shared().registerRoute(routes::kPost, [&opened](const base::Json& parameters) {
        opened.push_back("post " + base::stringValue(parameters, "post_id"));
        return std::make_shared<ui::ViewController>();
    });
    open(Reply::json(
        {{"ret", 1}, {"list", {message(1, "甲《[p:88:标题]》乙[user:5:小明]丙[currency:x:y:30积分]")}}}));
    auto cell = std::make_shared<KRVSysMsgCell>();
    cell->delegate = list;
    cell->setUnReadMsg(list->dataList()[0]);
    EXPECT_EQ(cell->contentLabel()->linkArray.size(), 3U);
    for (const auto& link : cell->contentLabel()->linkArray) {
        HFLinkLabelModel copy = *link;
        link->linkBlock(copy);
    }
    ui.settle();
    EXPECT_EQ(opened, (std::vector<std::string>{"post 88", "user 5", "currency 15/1"}));

    opened.clear();
    UnReadMsg_3 other = UnReadMsg_3::modelWithDic(message(2, "甲《[p:99:别的]》被设为精华"));
    cell->setUnReadMsg(other);
    ASSERT_EQ(cell->contentLabel()->linkArray.size(), 1U);
    HFLinkLabelModel copy = *cell->contentLabel()->linkArray[0];
    cell->contentLabel()->linkArray[0]->linkBlock(copy);
    ui.settle();
    EXPECT_EQ(opened, (std::vector<std::string>{"post 99"}));
}

// A message of many tags gets one link per tag, where the tag stood: a word equal to a linked name
// elsewhere in the text is not linked, and the label's text is set once, not once per link.
TEST_F(SystemMessagesTest, EachTagLinksOnceWhereItStood)
{
    auto cell = std::make_shared<KRVSysMsgCell>();
    cell->setUnReadMsg(UnReadMsg_3::modelWithDic(message(1, "山风说[user:20002:山风]来过")));
    ASSERT_EQ(cell->contentLabel()->linkArray.size(), 1U);
    EXPECT_EQ(cell->contentLabel()->linkArray[0]->range, (gfx::Range{3, 2}));
    const auto& shown = *cell->contentLabel()->attributedText();
    gfx::Range run;
    shown.attributesAt(0, &run);
    EXPECT_EQ(run, (gfx::Range{0, 3})) << "the plain 山风 keeps the text's colour";

    std::string many;
    constexpr size_t kTags = 500;
    for (size_t i = 0; i < kTags; ++i)
        many += "x[p:1:x]";
    cell->setUnReadMsg(UnReadMsg_3::modelWithDic(message(2, many)));
    const auto& links = cell->contentLabel()->linkArray;
    ASSERT_EQ(links.size(), kTags);
    for (size_t i = 0; i < kTags; ++i)
        ASSERT_EQ(links[i]->range, (gfx::Range{2 * i + 1, 1})) << i;
}

// A huge message is cut before its row is measured or drawn: the row and the text it shows lay out
// no more than a screen could show, and the links past the cut go with it.
TEST_F(SystemMessagesTest, AHugeMessageIsCutBeforeItIsMeasured)
{
    std::string huge = megabyteOfText();
    for (int i = 0; i < 1000; ++i)
        huge += "[user:5:小明]";
    gfx::resetLongestLaidOutText();
    open(Reply::json({{"ret", 1}, {"list", {message(1, huge)}}}));
    auto cell = std::dynamic_pointer_cast<KRVSysMsgCell>(list->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    ASSERT_FALSE(ui.snapshot().isNull());
    EXPECT_LE(gfx::longestLaidOutText(), ui::Label::kNoticeCharacters * 4 + std::string_view("…").size());
    EXPECT_TRUE(cell->contentLabel()->text().ends_with("…"));
    EXPECT_TRUE(cell->contentLabel()->linkArray.empty());
}

TEST_F(SystemMessagesTest, RowsAreRoundedCardsSizedByTheirContent)
{
    open(Reply::json(page(1, 2)));
    auto cell = std::dynamic_pointer_cast<KRVSysMsgCell>(list->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    const ui::Rect row = list->tableView()->rectForRow({0, 0});
    EXPECT_EQ(cell->frame().origin.x, row.origin.x + 15);
    EXPECT_EQ(cell->frame().width(), row.width() - 30);
    EXPECT_EQ(cell->frame().height(), row.height() - 10);
    EXPECT_EQ(cell->contentLabel()->text(), "你获得1");
    EXPECT_EQ(row.height(), KRVSysMsgCell::cellHight(list->dataList()[0]));
    EXPECT_GT(row.height(), 60);
}

// A card's time shows whole in every language: Tibetan's taller letters take their height, clear of
// the card's text.
TEST_F(SystemMessagesTest, TheTimeShowsWholeInEveryLanguage)
{
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        base::Json record = message(1);
        record["create_time_i"] = TimeUtil::getCurrentTimestamp() - 3 * 3600;
        auto cell = std::make_shared<KRVSysMsgCell>();
        cell->setFrame({15, 0, 345, 80});
        cell->setUnReadMsg(UnReadMsg_3::modelWithDic(record));
        cell->layoutIfNeeded();
        const auto drawn = cell->timeLabel()->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_FALSE(drawn->cut) << drawn->text;
        EXPECT_GE(cell->timeLabel()->frame().minY(), 0);
        EXPECT_LE(drawn->ink.maxY(), cell->contentLabel()->frame().minY());
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

} // namespace system_messages_test
