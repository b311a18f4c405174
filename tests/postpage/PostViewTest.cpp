/*
 * Builds post headers from hand-made posts on a 375 point screen and checks their frames,
 * visibility, texts and the calls they make. Nearly every test goes through show(), which attaches
 * the owner and table, lets the test adjust the view and the PostHeader, then configures and lays
 * out. Parts stack downwards: subject, body, then reward or purchase area, so most expected
 * positions start from bodyTop() plus the body's height. Taps end up in RecordingOwner as short
 * strings, which are compared in order.
 */
#include "postpage/public/KRPostView.h"

#include "audio/public/MusicManager.h"
#include "support/HugeText.h"
#include "support/LongWordsLanguage.h"
#include "support/SettingsDocument.h"
#include "support/VelmoraTest.h"

#include "core/app/CommunityCurrency.h"
#include "core/app/KRAppSetting.h"
#include "core/util/Amount.h"
#include "core/util/QLLocalizable.h"

#include "gfx/Font.h"
#include "gfx/TextMeasure.h"
#include "kits/ProgressHUD.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/ViewController.h"
#include "ui/WebView.h"

#include <cmath>
#include <cstdio>
#include <functional>
#include <string_view>

using namespace velmora::test;

namespace {

// Expected frames are computed from this width, and SetUp gives the main screen the same one.
constexpr double kScreenWidth = 375;
constexpr double kBodyHeight = 40;

// The page as the header sees it: every call written down.
class RecordingOwner : public ui::ViewController, public KRPostViewDelegate {
public:
    // Each callback adds one string: a word for the event, then its arguments separated by spaces.
    // Comparing the whole vector therefore checks the values, the order and that nothing else was
    // called.
    void postViewShouldRefresh(KRPostView&) override { calls.push_back("refresh"); }
    void postViewClickedImageView(KRPostView&, ui::ImageView&, const std::string& imageID) override
    {
        calls.push_back("image " + imageID);
    }
    void postViewClickedHeadPortrait(KRPostView&, const std::string& uid, int32_t imageID) override
    {
        calls.push_back("head " + uid + " " + std::to_string(imageID));
    }
    void postViewClickedPindaoName(KRPostView&, const std::string& name, const std::string& id) override
    {
        calls.push_back("channel " + name + " " + id);
    }
    void postViewClickedDownloadBtn(KRPostView&, ui::Button&, const std::string& fileStr) override
    {
        calls.push_back("download " + fileStr);
    }
    void postViewClickedPrizeBtn(
        KRPostView&, const std::string& userName, int32_t imageID, const std::string& uid) override
    {
        calls.push_back("prize " + userName + " " + std::to_string(imageID) + " " + uid);
    }
    void postViewClickedPrizeUserIcon(KRPostView&, const std::string& uid) override
    {
        calls.push_back("rewarder " + uid);
    }
    void postViewClickedBuyBtn(KRPostView&, ui::Button&) override { calls.push_back("buy"); }
    void postViewClickedReview() override { calls.push_back("review"); }
    void postViewClickOpprove(const std::string& kindId, const std::string& title) override
    {
        calls.push_back("opprove " + kindId + " " + title);
    }
    // Called for the player's lastBtn, hence the recorded word; the next method belongs to
    // nextBtn.
    void SwitchToTheOnA() override { calls.push_back("previous audio"); }
    void SwitchToTheOnNext() override { calls.push_back("next audio"); }

    std::vector<std::string> calls;
};

class PostViewTest : public VelmoraTest {
protected:
    // The static measuring functions take no width or language, so both are fixed before a header
    // is built. Several expected texts are Chinese and depend on it.
    void SetUp() override
    {
        VelmoraTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        ui::Screen::main().setSize({kScreenWidth, 667});
        owner = std::make_shared<RecordingOwner>();
        table = std::make_shared<ui::TableView>();
    }

    // The picture id does not fit in 32 bits on purpose. The owner's callbacks take an int32_t, in
    // which 5000000123 becomes 705032827.
    static std::shared_ptr<Post> makePost()
    {
        auto post = std::make_shared<Post>();
        post->title = "A title";
        post->userName = "Lin";
        post->uid = "77";
        post->userImageId = 5000000123LL;
        post->createTime = "2026-12-01 10:00";
        post->pindaoName = "Tea";
        post->pindaoID = 31;
        post->readNum = 12;
        return post;
    }

    // One text element of a known height, as the sizing leaves it.
    static KRCoreTextArray body()
    {
        // The rect is filled in by hand, so the body is exactly 40 points high and no test depends
        // on how its text would be measured.
        auto text = std::make_shared<KRCoreText>();
        text->string = "The body";
        text->rect = {0, 0, kScreenWidth - 30, kBodyHeight};
        return {text};
    }

    // The header of `post` as the page configures it; `prepare` sets up the view and what it shows.
    std::shared_ptr<KRPostView> show(
        const std::shared_ptr<Post>& post, const std::function<void(KRPostView&, PostHeader&)>& prepare = {})
    {
        // The order matters: the owner and table are attached first, the test's changes come next,
        // and configure() then sees them all. The frame starts with height 0 because the header
        // works out its own height.
        auto header = KRPostView::make();
        header->attach(owner, owner, table);
        PostHeader shown;
        shown.post = post;
        shown.elements = body();
        if (prepare)
            prepare(*header, shown);
        // The width must be in place before configure(), while the height read by the tests
        // afterwards is the header's own result.
        header->setFrame({0, 0, kScreenWidth, 0});
        header->configure(shown);
        header->layoutIfNeeded();
        return header;
    }

    // `count` rewarding members, uids from 100 up.
    static postactions::Rewarders rewarders(size_t count)
    {
        // The uids follow the position, so rewarders(2) holds 100 and 101. The second member of
        // the result keeps its default.
        postactions::Rewarders made;
        for (size_t i = 0; i < count; ++i) {
            auto rewarder = std::make_shared<Post>();
            rewarder->uid = std::to_string(100 + i);
            made.list.push_back(rewarder);
        }
        return made;
    }

    // The music list's current track, as the music channel page leaves it, and the post's own entry
    // of it.
    static std::shared_ptr<MusicInfo> listedTrack()
    {
        // Two separate objects with the same post id: one goes into the manager's list as the
        // current track, the other is returned for the post. They can be matched by id but not by
        // pointer. The manager is shared, so the list stays set after this returns.
        auto listed = std::make_shared<MusicInfo>();
        listed->postId = "77";
        MusicManager::shareManager().setModels({listed});
        MusicManager::shareManager().currentIndex = 0;
        auto own = std::make_shared<MusicInfo>();
        own->postId = "77";
        return own;
    }

    // The subject starts at 100 and 10 points follow it. Its height is cut to whole points first:
    // a height of 19.6 puts the body at 129, and a blank title at 110.
    static double bodyTop(const Post& post)
    {
        return static_cast<int>(KRPostView::getPostTitleHeightByPost(post)) + 110;
    }

    std::shared_ptr<RecordingOwner> owner;
    std::shared_ptr<ui::TableView> table;
};

TEST_F(PostViewTest, PlainPostStacksItsRowsAndEndsBelowTheRewardArea)
{
    struct Case {
        const char* name;
        // Changes the standard post before it is shown, so each case differs in one field.
        std::function<void(Post&)> change;
        bool location;
    };
    const Case cases[] = {
        {"titled, no address", [](Post&) {}, false},
        {"no title", [](Post& p) { p.title.reset(); }, false},
        {"blank title", [](Post& p) { p.title = "  \n "; }, false},
        {"unknown address", [](Post& p) { p.address = "未知地址"; }, false},
        {"empty address", [](Post& p) { p.address = ""; }, false},
        {"with address", [](Post& p) { p.address = "Hangzhou"; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto post = makePost();
        c.change(*post);
        auto header = show(post);
        const double top = bodyTop(*post);
        // A missing title and one of blanks and line breaks alike take no height, which leaves the
        // body at 110.
        if (!post->title || post->title->find_first_not_of(" \n") == std::string::npos) {
            EXPECT_EQ(top, 110);
        }
        EXPECT_EQ(header->contentTextView()->frame(), ui::Rect(15, top, kScreenWidth - 30, kBodyHeight));
        EXPECT_FALSE(header->contentTextView()->isHidden());
        EXPECT_TRUE(header->richTextWebView()->isHidden());
        const double bodyBottom = top + kBodyHeight;
        // The address line shows for a real address; a missing, empty or "未知地址" one hides it.
        EXPECT_EQ(header->loctionAddr()->isHidden(), !c.location);
        if (c.location) {
            EXPECT_EQ(header->loctionAddr()->frame(), ui::Rect(24, bodyBottom + 5, 280, 11));
        }
        // Reward button, prompt and margin under an empty reward list.
        EXPECT_EQ(header->frame().height(), bodyBottom + 139);
        // Centred across the screen: (375 - 55) / 2 = 160. It starts 41 below the body, whether or
        // not the address line stands between them.
        EXPECT_EQ(header->prizeBtn()->frame(), ui::Rect((kScreenWidth - 55) / 2, bodyBottom + 41, 55, 55));
        EXPECT_TRUE(header->buyView()->isHidden());
        // This static sum uses the uncut title height and adds 25 for an address, which the
        // header's own frame height above does not. With a blank title and no address it is 40 + 0
        // + 115 = 155.
        EXPECT_EQ(KRPostView::heightFromRegularMatchArray(header->shown().elements, *post),
            static_cast<float>(
                kBodyHeight + KRPostView::getPostTitleHeightByPost(*post) + 115 + (c.location ? 25 : 0)));
        // Configuring also installs the header in the table it was attached to.
        EXPECT_EQ(table->tableHeaderView(), header);
    }
}

// A subject of three or four lines was measured as two and drew its last lines under the body.
TEST_F(PostViewTest, SubjectCountsEveryLineItShowsUpToFive)
{
    // The height of one line in the font the subject is expected to use; the cases count in
    // multiples of it.
    const gfx::Font font = gfx::Font::systemFont(16);
    const double oneLine = gfx::measureText("w", font, {}).height;
    struct Case {
        int words;
        int lines;
        // Whether the label had to leave text out. Five words still fit whole; eight are held to
        // five lines and cut.
        bool cut;
    };
    // Words of one line each.
    const Case cases[] = {{1, 1, false}, {3, 3, false}, {4, 4, false}, {5, 5, false}, {8, 5, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words);
        auto post = makePost();
        std::string title;
        // Each word is one letter repeated 30 times, joined by single blanks, so a line breaks
        // between words and the word count gives the line count.
        for (int i = 0; i < c.words; ++i)
            title += (i ? " " : "") + std::string(30, static_cast<char>('a' + i));
        post->title = title;
        auto header = show(post);
        const double height = KRPostView::getPostTitleHeightByPost(*post);
        // Half a line of tolerance absorbs rounding and still tells three lines from four.
        EXPECT_NEAR(height, c.lines * oneLine, 0.5 * oneLine);
        const auto subject = header->subjectLabel();
        EXPECT_EQ(subject->numberOfLines(), 5);
        EXPECT_EQ(subject->frame().x(), 15);
        EXPECT_EQ(subject->frame().y(), 100);
        EXPECT_LE(subject->frame().maxY(), header->contentTextView()->frame().minY());
        EXPECT_EQ(header->contentTextView()->frame().minY(), bodyTop(*post));
        const auto drawn = subject->drawnText();
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->cut, c.cut);
        // Compares what is really drawn, not just the label's frame: the ink is converted to the
        // header's coordinates and must stop above the body.
        EXPECT_LE(subject->convertRectTo(drawn->ink, header.get()).maxY(),
            header->contentTextView()->frame().minY());
    }
}

// A huge title is cut to what five lines could show before anything measures it, at every layout, and
// the subject is as tall as the five lines the label draws.
TEST_F(PostViewTest, AHugeTitleIsCutBeforeItIsMeasured)
{
    auto post = makePost();
    post->title = megabyteOfText();
    // The record of the longest text covers earlier layouts too, so it is cleared before the
    // header is built.
    gfx::resetLongestLaidOutText();
    auto header = show(post);
    for (int layout = 0; layout < 3; ++layout) {
        // Without marking the header again, layoutIfNeeded() would have nothing to do and the
        // repeated passes would test nothing.
        header->setNeedsLayout();
        header->layoutIfNeeded();
        KRPostView::heightFromRegularMatchArray(header->shown().elements, *post);
    }
    // The limit is in bytes: a UTF-8 character takes up to four, and the ellipsis put after the
    // cut takes three more.
    EXPECT_LE(gfx::longestLaidOutText(), ui::Label::kNoticeCharacters * 4 + std::string_view("…").size());
    const double fiveLines = 5 * gfx::measureText("w", gfx::Font::systemFont(16), {}).height;
    // The tolerance is half of one line, so four or six lines would fail.
    EXPECT_NEAR(KRPostView::getPostTitleHeightByPost(*post), fiveLines, 0.5 * fiveLines / 5);
    EXPECT_EQ(header->contentTextView()->frame().minY(), bodyTop(*post));
}

TEST_F(PostViewTest, BadgesFollowTheNameAndAnAnonymousPostShowsOnlyTheStarterMark)
{
    auto post = makePost();
    // The value 1 arrives as JSON and is expected back as the authority of authorLabel.
    post->post_pm = base::Json(1);
    auto header = show(post);
    const ui::Rect name = header->nameLabel()->frame();
    EXPECT_EQ(name.x(), 62);
    // The badges form a chain, each starting 5 points after the one before, so a wider name moves
    // them all to the right.
    EXPECT_EQ(header->gradeLabel()->frame(), ui::Rect(name.maxX() + 5, 53, 28, 14));
    EXPECT_EQ(header->roleLabel()->frame().x(), header->gradeLabel()->frame().maxX() + 5);
    EXPECT_EQ(header->authorLabel()->frame().x(), header->roleLabel()->frame().maxX() + 5);
    EXPECT_EQ(header->authorLabel()->authority(), 1);

    auto anonymous = makePost();
    anonymous->nm = true;
    auto hidden = show(anonymous);
    EXPECT_TRUE(hidden->gradeLabel()->isHidden());
    EXPECT_TRUE(hidden->authorLabel()->isHidden());
    // With nm set, the badge is hidden and also goes back to -1, so no authority is left in it.
    EXPECT_EQ(hidden->authorLabel()->authority(), -1);
    // The hidden grade leaves no gap: the role mark takes its place, 5 points after the name.
    EXPECT_EQ(hidden->roleLabel()->frame().x(), hidden->nameLabel()->frame().maxX() + 5);

    // A name too long for the row keeps the row's width.
    auto longName = makePost();
    longName->userName = std::string(200, 'n');
    // The name is held to 375 - 180 = 195 points, which keeps room for what follows it in the row.
    EXPECT_EQ(show(longName)->nameLabel()->frame(), ui::Rect(62, 53, kScreenWidth - 180, 16));
}

TEST_F(PostViewTest, CertificationTagsFlowAfterTheBadgesAndMoveTheCountsDown)
{
    auto post = makePost();
    auto bare = show(post);
    // Zero means that no tags were placed; the counts and the time then stay at their fixed
    // positions.
    EXPECT_EQ(bare->nextTagBtnCenterY(), 0);
    EXPECT_EQ(bare->browseBtn()->frame(), ui::Rect(kScreenWidth - 100, 70, 90, 16));
    EXPECT_EQ(bare->timeLabel()->frame(), ui::Rect(62, 75, 100, 12));
    EXPECT_EQ(bare->timeLabel()->text(), "2026-12-01 10:00");

    // Of each tag's four strings the third is the shown title and the fourth the id reported on a
    // tap. The 60 letters of the second tag are there to overflow the first row.
    auto tagged = show(post, [](KRPostView& h, PostHeader&) {
        h.setOpproveTagArray({{"", "ff0000", "Tea master", "12"}, {"", "", std::string(60, 'T'), "13"},
            {"", "", "Third", "14"}});
    });
    const auto& tags = tagged->tagBtnArrM();
    ASSERT_EQ(tags.size(), 3u);
    const ui::Rect role = tagged->roleLabel()->frame();
    EXPECT_EQ(tags[0]->frame().x(), role.maxX() + 5);
    EXPECT_EQ(tags[0]->frame().midY(), role.midY());
    EXPECT_EQ(tags[0]->frame().height(), 13);
    // The long second tag does not fit: the third goes to the second row, right of the name.
    EXPECT_EQ(tags[2]->frame().x(), tagged->nameLabel()->frame().maxX() + 5);
    // The second row's centre lies 15 points below the first row's.
    EXPECT_EQ(tags[2]->frame().midY(), role.midY() + 15);
    const double rowCenter = tagged->nextTagBtnCenterY();
    // The value is kept as a float, so the expected one is narrowed the same way before the exact
    // comparison.
    EXPECT_EQ(rowCenter, static_cast<float>(tags[2]->frame().midY()));
    // With tags, the counts and the time hang from the last row's centre, 13 and 16 points below
    // it, instead of their fixed places.
    EXPECT_EQ(tagged->browseBtn()->frame().midY(), rowCenter + 13);
    EXPECT_EQ(tagged->timeLabel()->frame().midY(), rowCenter + 16);

    // A first tag that overflows sends the next one after the starter mark on the second row.
    auto wide = show(post, [](KRPostView& h, PostHeader&) {
        h.setOpproveTagArray({{"", "", std::string(90, 'W'), "1"}, {"", "", "Next", "2"}});
    });
    const ui::Rect wideRole = wide->roleLabel()->frame();
    // The row's start depends on where the overflow happens: here it is the role mark's end, while
    // above, with one tag already placed, it was the name's end.
    EXPECT_EQ(wide->tagBtnArrM()[1]->frame().x(), wideRole.maxX() + 5);
    EXPECT_EQ(wide->tagBtnArrM()[1]->frame().midY(), wideRole.midY() + 15);

    // Replaced, not added to.
    const auto firstTag = tags[0];
    // The tags variable refers to the view's live vector, so the old tag is held separately to
    // look at it after the array is replaced.
    tagged->setOpproveTagArray({{"", "", "Only", "9"}});
    EXPECT_EQ(tagged->tagBtnArrM().size(), 1u);
    EXPECT_EQ(firstTag->superview(), nullptr);
}

TEST_F(PostViewTest, LinkPostShowsItsPageAtTheHeightThePageReports)
{
    auto post = makePost();
    // The richText flag switches the body from the text view to the web view, and webContent is
    // what that view loads.
    auto header = show(post, [](KRPostView&, PostHeader& h) {
        h.richText = true;
        h.webContent = "<p>Linked page with a paragraph of text</p>";
    });
    ASSERT_TRUE(header->actionView());
    // The spinner runs from configuring until the page's height is known, which is why the test
    // waits for it to stop.
    EXPECT_TRUE(header->actionView()->isAnimating());
    EXPECT_TRUE(header->contentTextView()->isHidden());
    EXPECT_FALSE(header->richTextWebView()->isHidden());

    ASSERT_TRUE(pumpUntil([&] { return !header->actionView()->isAnimating(); }));
    EXPECT_NE(header->richTextWebView()->pageText().find("Linked page"), std::string::npos);
    const ui::Rect page = header->richTextWebView()->frame();
    EXPECT_EQ(page.y(), bodyTop(*post));
    EXPECT_EQ(page.width(), kScreenWidth - 30);
    // The wrapper's script is not answered here: the document's scroll height stands in.
    EXPECT_GT(page.height(), 0);
    // The hidden text view takes the page's frame too, so both kinds of body end at the same
    // place.
    EXPECT_EQ(header->contentTextView()->frame(), page);
    // The same 139 points as under a text body follow the page, so the reward area is placed
    // alike.
    EXPECT_EQ(header->frame().height(), page.maxY() + 139);
    const auto& scripts = header->richTextWebView()->evaluatedScripts();
    // The third script looks for the wrapper element that webBodyPage() puts around the content;
    // the two must use the same id.
    ASSERT_EQ(scripts.size(), 3u);
    EXPECT_NE(scripts[2].find("webview_content_wrapper"), std::string::npos);
}

// A link post's page reads as every other post's text: the text body's family, size and colour, and no
// margin of its own, so it lines up with the text bodies' left edge.
TEST_F(PostViewTest, ALinkPostsPageTakesTheTextBodysLook)
{
    {
        // The expected style is read from the header's own text view, so a change of font or
        // colour there carries over to this test.
        auto header = show(makePost(), [](KRPostView&, PostHeader& h) { h.richText = true; });
        const KRCoreTextView& text = *header->contentTextView();
        ASSERT_TRUE(text.fontColor());
        const std::string page = KRPostView::webBodyPage("<p>正文</p>", text.fontSize(), *text.fontColor());
        SCOPED_TRACE(page);
        char size[32];
        // The %g format drops needless zeros: 16 gives "font-size:16px" and 16.5 gives
        // "font-size:16.5px".
        std::snprintf(size, sizeof size, "font-size:%gpx", static_cast<double>(text.fontSize()));
        // Colours hold 0 to 1 while CSS wants 0 to 255. Rounding matters: 0.5 * 255 = 127.5
        // becomes 128, not 127.
        const auto channel
            = [](double value) { return std::to_string(static_cast<int>(std::lround(value * 255))); };
        const gfx::Color color = *text.fontColor();
        for (const std::string& rule :
            {"font-family:'" + std::string(gfx::Font::kSystemFamily) + "'", std::string(size),
                "color:rgb(" + channel(color.red) + "," + channel(color.green) + "," + channel(color.blue)
                    + ")",
                std::string("html,body{margin:0;padding:0;}")})
            EXPECT_NE(page.find(rule), std::string::npos) << rule;
        EXPECT_NE(page.find("<div id=\"webview_content_wrapper\"><p>正文</p></div>"), std::string::npos);
        // The style rules must not count as text of the page, or they would appear among the
        // post's words.
        EXPECT_EQ(ui::WebView::textOfPage(page).find("font"), std::string::npos) << "the style shows no text";
    }
}

TEST_F(PostViewTest, LinkPostSendsOutsideLinksToTheBrowserAndLoadsTheRest)
{
    auto header = show(makePost(), [](KRPostView&, PostHeader& h) { h.richText = true; });
    auto& web = *header->richTextWebView();
    const auto link = ui::WebViewNavigationType::LinkClicked;
    const ui::WebFrame page = ui::WebFrame::mainFrame();
    // A false result keeps the request out of the web view. It takes both a plain http address and
    // a tap on a link: the tel form, an https address and the same http address without a tap are
    // loaded in place.
    EXPECT_FALSE(header->shouldStartLoadWithRequest(web, {"http://example.org/a"}, link, page));
    EXPECT_TRUE(header->shouldStartLoadWithRequest(web, {"http://tel:10086"}, link, page));
    EXPECT_TRUE(header->shouldStartLoadWithRequest(web, {"https://example.org/a"}, link, page));
    EXPECT_TRUE(header->shouldStartLoadWithRequest(
        web, {"http://example.org/a"}, ui::WebViewNavigationType::Other, page));
}

TEST_F(PostViewTest, MusicPostShowsThePlayerBarAndPassesItsSteps)
{
    // Not a music post: no player, the text shows.
    auto plain = show(makePost());
    EXPECT_FALSE(plain->fmView());
    EXPECT_FALSE(plain->contentTextView()->isHidden());

    auto post = makePost();
    // Setting the music makes it a music post. The track comes from listedTrack(), so it matches
    // the list's current one and the step buttons can be used.
    auto header = show(post, [](KRPostView&, PostHeader& h) { h.music = listedTrack(); });
    ASSERT_TRUE(header->fmView());
    EXPECT_FALSE(header->fmView()->isHidden());
    EXPECT_TRUE(header->richTextWebView()->isHidden());
    const ui::Rect player = header->fmView()->frame();
    // The player is as wide as the screen and 50 higher than wide, 375 by 425, starting where a
    // text body would.
    EXPECT_EQ(player, ui::Rect(0, bodyTop(*post), kScreenWidth, kScreenWidth + 50));
    // The post's own words (a song list, say) show under the player, not behind it.
    const ui::Rect text = header->contentTextView()->frame();
    EXPECT_FALSE(header->contentTextView()->isHidden());
    EXPECT_GT(text.height(), 0);
    EXPECT_GE(text.y(), player.maxY());
    // The words sit between the player and the reward button and overlap neither.
    EXPECT_LE(text.maxY(), header->prizeBtn()->frame().y());
    header->fmView()->lastBtn()->sendActionsForControlEvents(ui::TouchUpInside);
    header->fmView()->nextBtn()->sendActionsForControlEvents(ui::TouchUpInside);
    // The player's buttons do not reach the owner directly; the header passes their steps on, in
    // the order they were tapped.
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"previous audio", "next audio"}));
}

// A music post's body is its player and its words under it: the reward button and its prompt come
// under both, clear of the cover and the play button, and the header ends below them, whether the
// player steps through the music list or holds the post's own track.
TEST_F(PostViewTest, AMusicPostsRewardAreaFollowsThePlayer)
{
    for (const bool listed : {true, false}) {
        SCOPED_TRACE(listed ? "the list's current track" : "its own track");
        auto own = listedTrack();
        // An id that differs from the listed track's makes this the post's own track, outside the
        // list.
        if (!listed)
            own->postId = "78";
        auto post = makePost();
        auto header = show(post, [&](KRPostView&, PostHeader& h) { h.music = own; });
        ASSERT_TRUE(header->fmView());
        // A track outside the list has nothing to step to, so its next button is hidden.
        EXPECT_EQ(header->fmView()->nextBtn()->isHidden(), !listed);
        const ui::Rect player = header->fmView()->frame();
        // The play button lies inside the player, so its bounds are converted to the header's
        // coordinates before comparing it with the reward button.
        const ui::Rect play = header->fmView()->PlayOrPauseBt()->convertRectTo(
            header->fmView()->PlayOrPauseBt()->bounds(), header.get());
        // The body ends with the words, not the player; the offsets of 41 and 139 are counted from
        // there as in a plain post.
        const double bodyBottom = header->contentTextView()->frame().maxY();
        EXPECT_GT(bodyBottom, player.maxY());
        EXPECT_EQ(header->prizeBtn()->frame(), ui::Rect((kScreenWidth - 55) / 2, bodyBottom + 41, 55, 55));
        EXPECT_FALSE(header->prizeBtn()->frame().intersects(player));
        EXPECT_FALSE(header->prizeBtn()->frame().intersects(play));
        EXPECT_FALSE(header->prizeUserLabel()->frame().intersects(player));
        EXPECT_EQ(header->frame().height(), bodyBottom + 139);
    }
}

TEST_F(PostViewTest, PaidPostShowsThePurchaseAreaUntilBoughtAndNoneUnderTrading)
{
    struct Case {
        const char* name;
        // The value 2 prices the post in money and 1 in points.
        int flag;
        bool bought;
        bool tradingAuth;
        int32_t buyers;
        // Points cases leave out the currency's name, which is put in below. The buyers' part
        // appears once there is at least one buyer.
        const char* price;
        double areaHeight; // 0: no purchase area
    };
    const std::string points = CommunityCurrency::getCurrencyInfo();
    const Case cases[] = {
        {"money, no buyers", 2, false, false, 0, "¥12.50 ", 170},
        {"money, bought", 2, true, false, 3, "¥12.50  3人购买", 90},
        {"points, no buyers", 1, false, false, 0, "12", 170},
        {"points, buyers", 1, false, false, 2, "12  2人购买", 170},
        {"money under post trading", 2, false, true, 0, "¥12.50 ", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto post = makePost();
        // The amount is in hundredths: 1250 is shown as ¥12.50, or as 12 in points.
        post->buyPrice = Money::fromUnits(1250);
        post->buyCount = c.buyers;
        auto header = show(post, [&](KRPostView&, PostHeader& h) {
            h.buyPostViewFlag = c.flag;
            h.haveBuyPost = c.bought;
            h.openTradingAuth = c.tradingAuth;
        });
        // Both points cases begin with "12", so position 2 is right after the number: the name
        // goes between it and the buyers' part.
        std::string price = c.price;
        if (c.flag == 1)
            price.insert(2, points);
        EXPECT_EQ(header->buyCountLabel()->text(), price);
        const double bodyBottom = bodyTop(*post) + kBodyHeight;
        // A paid post has no reward area, whether it was bought or not and also under trading.
        EXPECT_EQ(header->prizeBtn()->frame(), ui::Rect());
        // Hidden too: a button without a size still draws its title, over the header's top edge.
        EXPECT_TRUE(header->prizeBtn()->isHidden());
        EXPECT_TRUE(header->prizeUserLabel()->isHidden());
        if (c.areaHeight == 0) {
            // Under post trading there is no purchase area either, so the header ends 20.5 points
            // below the body.
            EXPECT_EQ(header->frame().height(), bodyBottom + 20.5);
            EXPECT_EQ(header->buyPostBtn()->frame(), ui::Rect());
            continue;
        }
        const ui::Rect area = header->buyView()->frame();
        // The area is 170 high with the cover and 90 without it.
        EXPECT_EQ(area, ui::Rect(0, bodyBottom + 20, kScreenWidth, c.areaHeight));
        EXPECT_EQ(header->coverView()->isHidden(), c.bought);
        // The cover takes 80 points above the button, so buying moves the button from 85 up to 5,
        // the same 80 points the area loses. Once bought, the button no longer takes taps.
        EXPECT_EQ(header->buyPostBtn()->frame(), ui::Rect(kScreenWidth / 2 - 34, c.bought ? 5 : 85, 68, 68));
        EXPECT_EQ(header->buyPostBtn()->isUserInteractionEnabled(), !c.bought);
        EXPECT_EQ(header->buyCountLabel()->frame().y(), header->buyPostBtn()->frame().maxY() + 15);
        EXPECT_EQ(header->frame().height(), area.maxY() + 30.5);
    }
}

TEST_F(PostViewTest, PurchaseAreaShowsThePriceExactlyInMoneyAndAsWholePoints)
{
    struct Case {
        // Pasted into the JSON as it stands, so a value meant as a string brings its own quotes.
        const char* payValue;
        const char* money;
        // Points are whole numbers, rounded to the nearest: 0.29 gives 0, 19.99 gives 20 and 3.5
        // gives 4.
        const char* points;
    };
    // The edges of the amount: 16777217 is the first whole number a float cannot hold, and
    // 92233720368547758.07 is the largest 64-bit count of hundredths. Three decimals, a larger
    // number such as 1e17 and plain words are all read as zero.
    const Case cases[] = {
        {"0.1", "¥0.10 ", "0"},
        {"0.29", "¥0.29 ", "0"},
        {"19.99", "¥19.99 ", "20"},
        {"1e2", "¥100.00 ", "100"},
        {R"("3.10")", "¥3.10 ", "3"},
        {"3.5", "¥3.50 ", "4"},
        {"16777217", "¥16777217.00 ", "16777217"},
        {R"("92233720368547758.07")", "¥92233720368547758.07 ", "92233720368547758"},
        {"-3", "¥-3.00 ", "-3"},
        {"1.005", "¥0.00 ", "0"},
        {"1e17", "¥0.00 ", "0"},
        {R"("abc")", "¥0.00 ", "0"},
    };
    const std::string currency = CommunityCurrency::getCurrencyInfo();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payValue);
        auto post = makePost();
        // The price goes through the post's own JSON reader, so reading and showing are tested
        // together.
        post->buyPrice
            = Post::getPostByJson(base::parseJson(std::string(R"({"pay_value":)") + c.payValue + "}").value())
                  ->buyPrice;
        auto money = show(post, [](KRPostView&, PostHeader& h) { h.buyPostViewFlag = 2; });
        EXPECT_EQ(money->buyCountLabel()->text(), c.money);
        auto points = show(post, [](KRPostView&, PostHeader& h) { h.buyPostViewFlag = 1; });
        EXPECT_EQ(points->buyCountLabel()->text(), c.points + currency);
    }
}

TEST_F(PostViewTest, CoverTellsWhatIsHidden)
{
    // Pictures and files are named when there are any; the word count always stands in front. In
    // Chinese the comma stays when no files follow, as in "2图,".
    struct Case {
        int32_t pictures;
        int32_t files;
        const char* text;
        const char* english;
    };
    const Case cases[] = {
        {2, 1, "此处隐藏300字, 2图, 1文件", "300 words, 2 pictures, 1 files hidden here"},
        {2, 0, "此处隐藏300字, 2图,", "300 words, 2 pictures hidden here"},
        {0, 4, "此处隐藏300字, 4文件", "300 words, 4 files hidden here"},
        {0, 0, "此处隐藏300字,", "300 words hidden here"},
    };
    // The language is a global setting and must change before the header is built, since its texts
    // are picked while it is configured.
    for (const char* code : {"zh-Hans", "en"}) {
        QLLocalizable::setUserlanguage(code);
        for (const auto& c : cases) {
            auto post = makePost();
            post->contentTextCount = 300;
            post->contentImageCount = c.pictures;
            post->fileCount = c.files;
            auto header = show(post, [](KRPostView&, PostHeader& h) { h.buyPostViewFlag = 2; });
            EXPECT_EQ(header->coverLabel1()->text(), std::string(code) == "en" ? c.english : c.text);
        }
    }
}

// A paid post's purchase lines cut Tibetan's taller letters: each shows whole within the header, the
// cover's two lines inside the cover and apart, the price under the buy button.
TEST_F(PostViewTest, ThePurchaseAreaShowsWholeInEveryLanguage)
{
    // A made-up language whose words are longer than real ones, keyed by the Chinese texts. It is
    // declared outside the loops so that its files are there for each pass.
    LongWordsLanguage longWords(home() + "/long-words",
        {{"  %ld人购买", "  bought by %ld members"},
            {"您需要 购买 才能查看", "You need to buy it to see it whole"}, {"购买", "buy it"},
            {"此处隐藏%ld字,", "%ld words are hidden here"}});
    for (const char* language : {"zh-Hans", "en", "bo-CN", LongWordsLanguage::kCode}) {
        QLLocalizable::setUserlanguage(language);
        for (const bool bought : {false, true}) {
            SCOPED_TRACE(std::string(language) + (bought ? " bought" : ""));
            auto post = makePost();
            post->buyPrice = Money::fromUnits(600);
            post->buyCount = 41;
            // The word count fills the %ld in the cover's first line.
            post->contentTextCount = 300;
            auto header = show(post, [&](KRPostView&, PostHeader& h) {
                h.buyPostViewFlag = 2;
                h.haveBuyPost = bought;
            });
            // The order is used below: the price is first, then the cover's two lines. After
            // buying, the cover is hidden and the price is the one line left.
            std::vector<std::shared_ptr<ui::Label>> lines{header->buyCountLabel()};
            if (!bought)
                lines.insert(lines.end(), {header->coverLabel1(), header->coverLabel2()});
            std::vector<ui::Rect> inks;
            for (const auto& line : lines) {
                // What the label really drew: its text, whether some was cut off, and the area the
                // letters cover. Tall letters can reach past a line's frame, so the ink is checked
                // and not the frame.
                const auto drawn = line->drawnText();
                ASSERT_TRUE(drawn);
                EXPECT_FALSE(drawn->cut) << drawn->text;
                inks.push_back(line->convertRectTo(drawn->ink, header.get()));
                EXPECT_TRUE(header->bounds().contains(inks.back())) << drawn->text;
            }
            // The price must start below the buy button, measured in the header's coordinates.
            EXPECT_GE(inks[0].y(),
                header->buyPostBtn()->convertRectTo(header->buyPostBtn()->bounds(), header.get()).maxY());
            if (bought)
                continue;
            const ui::Rect cover
                = header->coverView()->convertRectTo(header->coverView()->bounds(), header.get());
            EXPECT_TRUE(cover.contains(inks[1]));
            EXPECT_TRUE(cover.contains(inks[2]));
            // The cover's first line ends before its second begins.
            EXPECT_LE(inks[1].maxY(), inks[2].y());
        }
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(PostViewTest, RewardersFillRowsOfSixUpToEighteen)
{
    struct Case {
        size_t rewarders;
        size_t buttons;
        size_t rows;
    };
    // The edges of a row and of the limit: six fill one row, the seventh opens another, and of
    // nineteen just eighteen get a button.
    const Case cases[] = {{1, 1, 1}, {6, 6, 1}, {7, 7, 2}, {19, 18, 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rewarders);
        auto post = makePost();
        auto header = show(post, [&](KRPostView& h, PostHeader&) { h.setRewarders(rewarders(c.rewarders)); });
        // Setting the rewarders does not make the buttons; this call does, and the layout after it
        // places them.
        header->addUserIconBtn();
        header->layoutIfNeeded();
        const auto& buttons = header->prizeListArrM();
        ASSERT_EQ(buttons.size(), c.buttons);
        // The text counts everyone who rewarded, so it says 19 where 18 buttons are shown.
        EXPECT_EQ(header->prizeUserLabel()->text(),
            std::to_string(c.rewarders) + QLLocalizable::localizedString("人打赏"));
        const double top = header->prizeUserLabel()->frame().maxY() + 5;
        // A full row is six icons of 32 with five gaps of 8, together 232, so it starts at 71.5. A
        // shorter row starts there too.
        EXPECT_EQ(buttons[0]->frame(), ui::Rect((kScreenWidth - 232) / 2, top, 32, 32));
        const ui::Rect last = buttons.back()->frame();
        // Icons repeat every 40 points both ways. With seven, the last has index 6: second row,
        // first column, so x is 71.5 and y is top + 40.
        EXPECT_EQ(last.y(), top + 40 * (c.rows - 1));
        EXPECT_EQ(last.x(), (kScreenWidth - 232) / 2 + 40 * ((c.buttons - 1) % 6));
        // With rewarders the header follows the last row of icons instead of the fixed 139 points.
        EXPECT_EQ(header->frame().height(), last.maxY() + 10.5);
        EXPECT_TRUE(header->bottomLine()->isHidden());
    }
}

TEST_F(PostViewTest, RewardListIsRebuiltAndSkippedUnderPostTrading)
{
    auto post = makePost();
    auto header = show(post);
    // Two rewarders first and then one: the second call must replace the buttons, not add to them.
    // The first button is held so that its removal can be checked.
    header->setRewarders(rewarders(2));
    header->addUserIconBtn();
    const auto first = header->prizeListArrM()[0];
    header->setRewarders(rewarders(1));
    header->addUserIconBtn();
    EXPECT_EQ(header->prizeListArrM().size(), 1u);
    EXPECT_EQ(first->superview(), nullptr);

    // This is the app's own setting, not the openTradingAuth field of the PostHeader. It is set
    // before the header is built and put back at the end.
    editSetting([&](KRAppSetting& s) { s.openPostTradingAuth = true; });
    auto trading = show(post, [](KRPostView& h, PostHeader&) { h.setRewarders(rewarders(1)); });
    trading->addUserIconBtn();
    trading->layoutIfNeeded();
    EXPECT_TRUE(trading->prizeListArrM().empty());
    EXPECT_TRUE(trading->prizeBtn()->isHidden());
    EXPECT_EQ(trading->prizeUserLabel()->frame(), ui::Rect());
    // The reward area is gone with its button and label, so 29 points remain below the body.
    EXPECT_EQ(trading->frame().height(), bodyTop(*post) + kBodyHeight + 29);
    editSetting([&](KRAppSetting& s) { s.openPostTradingAuth = false; });
}

TEST_F(PostViewTest, TapsReachTheOwner)
{
    auto post = makePost();
    auto header = show(post, [](KRPostView& h, PostHeader&) {
        // The second tag's id is "0", which stands for no certification channel; it is tapped
        // further down.
        h.setOpproveTagArray({{"", "", "Tea master", "12"}, {"", "", "Lost", "0"}});
        auto rewarder = std::make_shared<Post>();
        rewarder->uid = "501";
        h.setRewarders({{rewarder}, 0});
        h.addUserIconBtn();
    });
    // The order of these taps is the order of the expected calls.
    header->txView()->sendActionsForControlEvents(ui::TouchUpInside);
    header->fromPindaoName()->sendActionsForControlEvents(ui::TouchUpInside);
    header->tagBtnArrM()[0]->sendActionsForControlEvents(ui::TouchUpInside);
    header->prizeBtn()->sendActionsForControlEvents(ui::TouchUpInside);
    header->prizeListArrM()[0]->sendActionsForControlEvents(ui::TouchUpInside);
    header->buyPostBtn()->sendActionsForControlEvents(ui::TouchUpInside);
    // Both the head and the prize call carry the picture id as an int32_t, so both strings contain
    // 705032827.
    EXPECT_EQ(owner->calls,
        (std::vector<std::string>{"head 77 " + std::to_string(static_cast<int32_t>(5000000123LL)),
            "channel Tea 31", "opprove 12 Tea master",
            "prize Lin " + std::to_string(static_cast<int32_t>(5000000123LL)) + " 77", "rewarder 501",
            "buy"}));

    // A tag without a certification channel and a post without a channel only toast.
    owner->calls.clear();
    header->tagBtnArrM()[1]->sendActionsForControlEvents(ui::TouchUpInside);
    bool toasted = false;
    // The toast is added to the header itself, so it is looked for among the header's subviews.
    for (const auto& child : header->subviews())
        toasted = toasted || std::dynamic_pointer_cast<kits::ProgressHUD>(child) != nullptr;
    EXPECT_TRUE(toasted);
    // The post is changed after the header was configured. The header shares this object and reads
    // the channel when tapped, so the new 0 takes effect at once.
    post->pindaoID = 0;
    header->fromPindaoName()->sendActionsForControlEvents(ui::TouchUpInside);
    EXPECT_TRUE(owner->calls.empty());
}

TEST_F(PostViewTest, BodyHeightChangeAsksThePageToRelayout)
{
    auto header = show(makePost());
    // Called directly in place of the text view, to see that the header hands the request on to
    // its owner once.
    header->coreTextViewShouldRefresh(*header->contentTextView());
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"refresh"}));
}

} // namespace
