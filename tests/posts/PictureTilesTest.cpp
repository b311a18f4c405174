/*
 * Checks how picture tiles lay out their card, fill their labels, ask for pictures and pass
 * touches on. Posts are built from JSON, given to a tile and laid out by a direct call, so frames
 * and texts can be read at once; the touch test alone puts a tile in a window. The traffic tests
 * set the server's reply first, pump until the request or its effect shows, and idle before the
 * last checks. The praise bar is one shared object that moves between tiles with its state.
 */
#include "posts/public/KRWaterfallMangerView.h"
#include "posts/public/LNVCollectionViewWaterfallCell.h"
#include "posts/tiles/KRWaterfallCell.h"
#include "support/ServiceTest.h"

#include "core/util/QLLocalizable.h"

#include "base/Json.h"
#include "gfx/Image.h"
#include "ui/UIDriver.h"
#include "ui/ViewController.h"
#include "ui/Window.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// Bad JSON is reported with its text but does not stop the test: the post is then built from an
// empty object, so an empty record is never dereferenced.
std::shared_ptr<Post> tilePost(const std::string& json)
{
    auto record = base::parseJson(json);
    EXPECT_TRUE(record) << json;
    return Post::getPostByJson(record ? *record : base::Json::object(), 60);
}

// These 44 full-width characters at 13 points come to about 572 points, over three times the
// tile's 180, so the drawing ends at the second line while the label's text stays whole.
const char* const kTwoLines
    = "傍晚的海边，风很大，浪一层一层地打上来，远处的灯塔刚刚亮起来，天边还有一点点晚霞，真好看";

class PictureTilesTest : public ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
    }

    // The post is set before the layout, which fills the labels from it. The expected frames are
    // worked out from the 180 by 300 size; the origin does not enter them.
    static std::shared_ptr<LNVCollectionViewWaterfallCell> tile(const std::shared_ptr<Post>& shown)
    {
        auto made = std::make_shared<LNVCollectionViewWaterfallCell>(ui::Rect{5, 22, 180, 300});
        made->post = shown;
        made->layoutSubviews();
        return made;
    }

    ui::UIDriver ui;
};

// The picture leaves the description room for the lines it draws (in its own font and script) and
// the author row under it: the row stays inside the card, clear of the next tile's date under it
// (a description of one line at 12 points once took two at 13 and pushed the author out).
TEST_F(PictureTilesTest, LayoutFollowsTheDescriptionsLines)
{
    struct Case {
        const char* what;
        std::string json;
        std::string description;
        // The fewest lines the ink has to cover, not what the whole text would need.
        int lines;
    };
    // An image tag is left out of the text, an empty content gives way to the subject, and with
    // both empty the label still gets a word. The third case sits on the edge: its 14 characters
    // take 14 * 13 = 182 points, wider than the 180 of the tile, where 14 * 12 = 168 is not.
    const Case cases[] = {
        {"one line", R"({"content": "城墙边的古塔[img:7]"})", "城墙边的古塔", 1},
        {"two lines", R"({"content": ")" + std::string(kTwoLines) + R"("})", kTwoLines, 2},
        {"two lines in its own font", R"({"content": "城墙边的古塔和远处的山峦云雾"})",
            "城墙边的古塔和远处的山峦云雾", 2},
        {"Tibetan", R"({"content": "ལྷ་ས་གྲོང་ཁྱེར་གྱི་མཛེས་སྡུག་ལྡན་པའི་པར་རིས་འདི་ཚོ་ལ་ལྟོས་དང་།"})",
            "ལྷ་ས་གྲོང་ཁྱེར་གྱི་མཛེས་སྡུག་ལྡན་པའི་པར་རིས་འདི་ཚོ་ལ་ལྟོས་དང་།", 2},
        {"title instead", R"({"content": "", "subject": "高高的塔"})", "高高的塔", 1},
        {"nothing at all", R"({"content": "", "subject": ""})", "效率", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto shown = tile(tilePost(c.json));
        EXPECT_EQ(shown->descLabel()->text(), c.description);
        const ui::Rect desc = shown->descLabel()->frame();
        EXPECT_EQ(desc.minY(), shown->imageView()->frame().maxY() + 7);
        const auto drawn = shown->descLabel()->drawnText();
        ASSERT_TRUE(drawn);
        // Every line it was measured for shows, and no more than two.
        EXPECT_TRUE(!drawn->cut || drawn->ellipsized);
        // Ink is shorter than the line boxes it stands in, hence the half line of slack: two lines
        // need 1.5 line heights, more than a single line fills, and one line needs 0.5.
        EXPECT_GE(drawn->ink.height(), (c.lines - 0.5) * gfx::Font::systemFont(13).lineHeight());
        EXPECT_EQ(shown->head()->frame().minY(), desc.maxY() + 5);
        EXPECT_EQ(shown->lineView()->frame().minY(), desc.maxY() + 2);
        // The author row inside the card.
        EXPECT_LE(shown->head()->frame().maxY(), 300);
        // The picture gets what is left of the 300 points, so a taller description shrinks it
        // instead of pushing the author row down.
        EXPECT_EQ(shown->imageView()->frame().height(),
            300 - LNVCollectionViewWaterfallCell::underPicture(desc.height()));
        if (c.lines == 1 && std::string(c.what) != "Tibetan") {
            EXPECT_EQ(shown->imageView()->frame().height(), 300 - 49.5);
        }
    }
}

TEST_F(PictureTilesTest, CountsStripTimeAndAuthor)
{
    auto shown = tile(
        tilePost(R"({"praise_num": 88, "reply_num": 6, "user_name": "摄影师K", "create_time": 1765650000,
        "content": "古塔"})"));
    EXPECT_TRUE(shown->backgroundColor() == gfx::Color::clear());
    EXPECT_EQ(shown->timeLabel()->frame(), (ui::Rect{0, -12, 180, 10}));
    // The strip covers the picture's last 15 points: over one line of description the picture ends
    // at 250.5, so the strip starts at 235.5.
    EXPECT_EQ(shown->prizeBgView()->frame(), (ui::Rect{0, 300 - 49.5 - 15, 180, 15}));
    EXPECT_EQ(shown->prizeLabel()->text(), "88赞");
    EXPECT_EQ(shown->commentLabel()->text(), "6评论");
    // Large counts as the rows write them.
    auto popular = tile(tilePost(R"({"praise_num": 10234, "reply_num": 15021, "content": "古塔"})"));
    // 10234 / 10000 is written as 1.0 and 15021 / 10000 as 1.5, with one decimal before the 万.
    EXPECT_EQ(popular->prizeLabel()->text(), "1.0万赞");
    EXPECT_EQ(popular->commentLabel()->text(), "1.5万评论");
    EXPECT_EQ(shown->prizeLabel()->frame().minX(), 5);
    EXPECT_EQ(shown->prizeLabel()->center().y, 7.5);
    EXPECT_EQ(shown->commentLabel()->frame().minX(), shown->prizeLabel()->frame().maxX() + 5);
    EXPECT_EQ(shown->nameLabel()->text(), "摄影师K");
    EXPECT_EQ(shown->nameLabel()->center().y, shown->head()->center().y - 1);

    // Reused for another post: nothing of the former one stays.
    shown->post = tilePost(R"({"praise_num": 1, "reply_num": 0, "subject": "窗外"})");
    shown->layoutSubviews();
    EXPECT_EQ(shown->prizeLabel()->text(), "1赞");
    // The new record has no user_name, so a name label left unwritten would still read 摄影师K. It
    // has no content either, so the description comes from the subject.
    EXPECT_EQ(shown->nameLabel()->text(), "");
    EXPECT_EQ(shown->descLabel()->text(), "窗外");
}

// The service names every anonymous author with its one Chinese word: a tile names them in the member's
// language; a member's own name stays as written.
TEST_F(PictureTilesTest, AnAnonymousAuthorIsNamedInTheMembersLanguage)
{
    const std::pair<const char*, const char*> cases[]
        = {{"zh-Hans", "匿名用户"}, {"en", "Anonymous"}, {"bo-CN", "མིང་མེད།"}};
    for (const auto& [language, expected] : cases) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        EXPECT_EQ(tile(tilePost(R"({"user_name": "匿名用户", "is_nm": 1, "content": "古塔"})"))
                      ->nameLabel()
                      ->text(),
            expected);
        EXPECT_EQ(tile(tilePost(R"({"user_name": "山风", "content": "古塔"})"))->nameLabel()->text(), "山风");
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

// A post without a picture id still asks, with id 0, and the 404 has to leave the default image in
// place. The avatar uses the same route under the post's tx_id, so two requests are expected.
TEST_F(PictureTilesTest, TileWithoutPicturesAsksForPictureZeroAndKeepsThePlaceholder)
{
    server().on("comm/comm_img",
        [](const standin::Request&) { return standin::Reply::text("no such picture", "text/plain", 404); });
    auto shown = tile(tilePost(R"({"subject": "没有图片", "tx_id": 7})"));
    auto pictureRequests = [this] {
        std::vector<std::string> asked;
        for (const auto& request : server().requests("comm/comm_img"))
            asked.push_back(request.param("id") + "@" + request.param("w"));
        std::sort(asked.begin(), asked.end());
        return asked;
    };
    ASSERT_TRUE(pumpUntil([&] { return pictureRequests().size() == 2; }));
    // The picture at twice the tile's width, the avatar at twice its 17 points.
    EXPECT_EQ(pictureRequests(), (std::vector<std::string>{"0@360", "7@34"}));
    // The requests have arrived, but their replies may not be handled yet, and the image says
    // nothing before that.
    waitUntilIdle();
    EXPECT_TRUE(shown->imageView()->image().sharesPixelsWith(*gfx::Image::named("default_bg.png")));
}

class TileRecorder : public LNVCollectionViewWaterfallCellDelegate {
public:
    void collectionViewWaterfallCellDidClicked(LNVCollectionViewWaterfallCell&) override { ++taps; }
    void collectionViewWaterfallCellDidLongPressed(LNVCollectionViewWaterfallCell&) override { ++presses; }
    int taps = 0;
    int presses = 0;
};

TEST_F(PictureTilesTest, TapsAndEveryStepOfALongPressReachTheDelegate)
{
    auto page = std::make_shared<ui::ViewController>();
    auto window = std::make_shared<ui::Window>();
    window->setRootViewController(page);
    window->makeKeyAndVisible();
    auto shown = tile(tilePost(R"({"content": "古塔"})"));
    page->view()->addSubview(shown);
    auto recorder = std::make_shared<TileRecorder>();
    shown->delegate = recorder;
    ui.settle();

    ASSERT_TRUE(ui.tap(shown));
    EXPECT_EQ(recorder->taps, 1);
    ASSERT_TRUE(ui.longPress(shown, 1));
    // One long press is reported more than once, so at least two calls are expected. The tap count
    // staying at 1 shows that it is not taken for a tap as well.
    EXPECT_GE(recorder->presses, 2);
    EXPECT_EQ(recorder->taps, 1);
}

TEST_F(PictureTilesTest, SharedBarPraisesOncePerPostAndKeepsItsState)
{
    server().on("lbbs/bbs_praise_add", [](const standin::Request&) {
        return standin::Reply::json({{"ret", 1}, {"msg", "ok"}});
    });
    auto first = tile(tilePost(R"({"post_id": 9201, "uid": 21000, "praise_num": 88})"));
    first->showManagerView();
    auto bar = KRWaterfallMangerView::sharedManager();
    EXPECT_EQ(bar, KRWaterfallMangerView::sharedManager());
    EXPECT_EQ(first->managerView.lock(), bar);
    EXPECT_EQ(bar->superview(), first);
    EXPECT_EQ(bar->frame(), (ui::Rect{0, 300 - 57, 180, 32}));
    bar->layoutIfNeeded();
    EXPECT_EQ(bar->praiseLab()->text(), "88");
    // Three places of 32 points come off the 180, one on the left and two on the right: the label
    // gets 84 and ends at 116, and the collection button starts at 148.
    EXPECT_EQ(bar->praiseLab()->frame(), (ui::Rect{32, 0, 180 - 96, 32}));
    EXPECT_EQ(bar->collectionBtn()->frame(), (ui::Rect{180 - 32, 0, 32, 32}));

    bar->praiseBtn()->setTitle("88");
    bar->clickedPraiseBtn();
    ASSERT_TRUE(pumpUntil([&] { return bar->praiseBtn()->isSelected(); }));
    const auto sent = server().requests("lbbs/bbs_praise_add");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(bar->praiseBtn()->titleForState(ui::StateSelected), "89");
    EXPECT_EQ(bar->praiseLab()->text(), "88");

    // Selected: a second tap sends nothing, and the state goes along to the next tile.
    bar->clickedPraiseBtn();
    auto second = tile(tilePost(R"({"post_id": 9202, "praise_num": 3})"));
    second->showManagerView();
    EXPECT_EQ(bar->superview(), second);
    EXPECT_EQ(first->subviews().back() == bar, false);
    EXPECT_TRUE(bar->praiseBtn()->isSelected());
    // The button is still selected from the first post, so this tap sends nothing either; idling
    // gives a stray request time to show up in the count.
    bar->clickedPraiseBtn();
    waitUntilIdle();
    EXPECT_EQ(server().requests("lbbs/bbs_praise_add").size(), 1u);
}

TEST_F(PictureTilesTest, FailedPraiseChangesNothing)
{
    server().on("lbbs/bbs_praise_add", [](const standin::Request&) {
        return standin::Reply::json({{"ret", 0}, {"msg", "已赞过"}});
    });
    auto shown = tile(tilePost(R"({"post_id": 9203})"));
    shown->showManagerView();
    auto bar = KRWaterfallMangerView::sharedManager();
    bar->clickedPraiseBtn();
    ASSERT_TRUE(pumpUntil([&] { return !server().requests("lbbs/bbs_praise_add").empty(); }));
    waitUntilIdle();
    EXPECT_FALSE(bar->praiseBtn()->isSelected());
}

// This tile needs initSubviews before its layout and keeps its own measures: of 240 points the
// first 20 stay above the card, the picture takes 195 of the card's 220, and the head ends at 219
// + 16 = 235, 5 above the bottom.
TEST_F(PictureTilesTest, OlderTileLaysOutItsCard)
{
    KRWaterfallCell older({0, 0, 160, 240});
    older.initSubviews();
    older.post = tilePost(R"({"subject": "窗外", "img_id": 4711, "create_time": 1765650000})");
    older.layoutSubviews();
    EXPECT_EQ(older.bgView()->frame(), (ui::Rect{0, 20, 160, 220}));
    EXPECT_EQ(older.imageView()->frame(), (ui::Rect{0, 0, 160, 195}));
    EXPECT_EQ(older.head()->frame(), (ui::Rect{5, 219, 16, 16}));
    EXPECT_EQ(older.nameLabel()->text(), "窗外");
}

} // namespace
