/*
 * Checks the picker that offers the kinds of channel, from the catalogue behind it to the wizard
 * it opens. A button brings up an overlay of cards, one page for each kind, and a card's create
 * button asks the service whether that kind may be created. An allowed kind closes the overlay and
 * opens the wizard, while a refusal or a broken answer shows an alert and leaves the picker in
 * place. Cards are addressed by their position in the catalogue, so its order matters to the later
 * tests as well.
 */
#include "ChannelAdminFixture.h"

#include "channeladmin/create/ChannelConfigurationController.h"
#include "channeladmin/create/ChannelModel.h"
#include "channeladmin/create/CreatChannelViewController.h"

#include "ui/Screen.h"

#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

using standin::Reply;

constexpr const char* kLimit = "pindao/get_create_kind_limit";

class ChannelPickerTest : public ChannelAdminTest {
protected:
    std::shared_ptr<CreatChannelViewController> openPicker()
    {
        auto picker = std::make_shared<CreatChannelViewController>();
        push(picker);
        return picker;
    }

    // Gives null when no button has the title, so a caller that uses the result at once must pass
    // a name from the catalogue.
    static std::shared_ptr<ui::Button> buttonTitled(
        CreatChannelViewController& picker, const std::string& title)
    {
        for (const auto& button : picker.kindButtons())
            if (button->currentTitle() == title)
                return button;
        return nullptr;
    }

    // Null while another page, such as the picker, is on top, so a test for non-null also shows
    // that the wizard was opened.
    std::shared_ptr<ChannelConfigurationController> wizard() const
    {
        return std::dynamic_pointer_cast<ChannelConfigurationController>(navigation->topViewController());
    }
};

TEST_F(ChannelPickerTest, TheCatalogueHoldsTheEightKindsInDisplayOrder)
{
    struct Kind {
        const char* name;
        int flag;
        const char* picture;
    };
    // Array order is display order and also numbers the cards: 5 is the points kind, 6 the
    // anonymous one and 7 certification. Each flag is a single bit, apart from the circle kind's
    // 0.
    const Kind expected[] = {{"公众频道", 8, "3.0_creatChannel_public.png"},
        {"圈子频道", 0, "3.0_creatChannel_circle.png"}, {"图片频道", 2, "3.0_creatChannel_image.png"},
        {"FM频道", 4, "3.0_creatChannel_voice.png"}, {"付费浏览频道", 32, "3.0_creatChannel_Paid-Browse.png"},
        {"积分浏览频道", 64, "3.0_creatChannel_integral.png"},
        {"匿名频道", 1, "3.0_creatChannel_anonymous.png"}, {"认证频道", 128, "3.0_creatChannel_approve.png"}};
    const auto kinds = ChannelModel::getNormalChannelArray();
    // Must stop the test on a mismatch, since the loop below uses one list's length to index the
    // other.
    ASSERT_EQ(kinds.size(), std::size(expected));
    for (size_t i = 0; i < kinds.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(kinds[i].name, expected[i].name);
        EXPECT_EQ(kinds[i].flag, expected[i].flag);
        EXPECT_EQ(kinds[i].iconImage, expected[i].picture);
        EXPECT_EQ(kinds[i].index, static_cast<int>(i));
        EXPECT_FALSE(kinds[i].detial.empty());
    }
    EXPECT_EQ(kinds[2].bgColor, ui::Color::rgb(120, 201, 81));
    EXPECT_EQ(ChannelModel::nameOfKind(64), "积分浏览频道");
    // Two flags together, 2 | 8 = 10, are no kind in the catalogue, so the name is empty.
    EXPECT_EQ(ChannelModel::nameOfKind(2 | 8), "");
}

// The overlay opens at the kind named by the tapped button; a title that names no kind opens it at
// the first card. Cards are smaller on short screens.
TEST_F(ChannelPickerTest, TheOverlayOpensAtTheTappedKind)
{
    auto picker = openPicker();
    EXPECT_EQ(picker->title(), "创建频道");
    ASSERT_TRUE(buttonTitled(*picker, "认证频道"));
    EXPECT_EQ(picker->kindButtons().back()->currentTitle(), "认证频道");

    struct Case {
        const char* title;
        long page;
    };
    for (const Case c : {Case{"图片频道", 2}, Case{"没有这种频道", 0}}) {
        SCOPED_TRACE(c.title);
        // The handler goes by the title alone, so a loose button will do, and it can carry a title
        // that the picker's own buttons do not have.
        auto button = ui::Button::make();
        button->setTitle(c.title);
        picker->btnClick(*button);
        ui.settle();
        ASSERT_TRUE(picker->bgView());
        EXPECT_EQ(picker->bgView()->superview(), navigation->view());
        EXPECT_EQ(picker->pageControl()->currentPage(), c.page);
        // A page is 300 points wide, so page 2 starts at 600.
        EXPECT_DOUBLE_EQ(picker->detailScView()->contentOffset().x, c.page * 300.0);
        EXPECT_EQ(picker->cardsForTesting().size(), 8u);
        picker->bgBtnClick();
        // The overlay is not gone at once; time has to pass before its view is released.
        advance(0.2);
        ui.settle();
        EXPECT_FALSE(picker->bgView());
    }

    picker->clickOpproveBtn();
    ui.settle();
    EXPECT_EQ(picker->pageControl()->currentPage(), 7);

    // Swiping a page on moves the dots.
    picker->detailScView()->setContentOffset({3 * 300.0 + 10, 0});
    EXPECT_EQ(picker->pageControl()->currentPage(), 3);
    picker->bgBtnClick();

    for (const double height : {568.0, 667.0}) {
        ui::Screen::main().setSize({height == 568 ? 320.0 : 375.0, height});
        EXPECT_EQ(CreatChannelViewController::cardSize(height),
            (height == 568 ? ui::Size{270, 320} : ui::Size{300, 350}));
    }
}

// A card's create button asks for its own kind, takes no touches until the answer, and an allowed
// kind opens the wizard titled for it.
TEST_F(ChannelPickerTest, ACardChecksItsOwnKindOnce)
{
    logInAsCreator();
    auto picker = openPicker();
    picker->btnClick(*buttonTitled(*picker, "图片频道"));
    ui.settle();
    // Swiped on to the points kind.
    picker->detailScView()->setContentOffset({5 * 300.0, 0});
    ui.settle();
    EXPECT_EQ(picker->pageControl()->currentPage(), 5);
    auto card = picker->cardsForTesting().at(5);
    // Without an answer the check stays open, so the second tap falls while the button takes no
    // touches.
    auto hold = server().hold(kLimit, Reply::json({{"ret", 1}}));
    ASSERT_TRUE(ui.tap(card->creatBtn()));
    ASSERT_TRUE(pumpUntil([&] { return !server().requests(kLimit).empty(); }));
    EXPECT_FALSE(card->creatBtn()->isUserInteractionEnabled());
    // The result is not checked, since this tap should find nothing to press; the request count
    // below decides.
    ui.tap(card->creatBtn());
    hold->release();
    waitForRequests(kLimit, 1);
    EXPECT_EQ(server().requests(kLimit).size(), 1u);
    EXPECT_EQ(server().requests(kLimit).front().param("k_status"), "64");
    ASSERT_TRUE(wizard());
    EXPECT_EQ(wizard()->title(), "创建频道");
    EXPECT_EQ(wizard()->flag(), 64);
    EXPECT_FALSE(picker->bgView());

    navigation->popToRootViewController(false);
    picker = openPicker();
    picker->clickOpproveBtn();
    ui.settle();
    // Calls the handler directly, as this part is about the wizard's title: certification has its
    // own, while the points kind above got the general one.
    picker->creatBtnClick(*picker->cardsForTesting().at(7)->creatBtn(), *picker->cardsForTesting().at(7));
    // The log still holds the first check, so the second one makes two.
    waitForRequests(kLimit, 2);
    ASSERT_TRUE(wizard());
    EXPECT_EQ(wizard()->title(), "认证频道");
    EXPECT_EQ(wizard()->channelType(), 128);
}

// A refused kind, a lost connection and a damaged answer keep the picker and show "失败".
TEST_F(ChannelPickerTest, ARefusalShowsTheServicesReason)
{
    logInAsCreator();
    auto picker = openPicker();
    picker->btnClick(*buttonTitled(*picker, "匿名频道"));
    ui.settle();
    auto card = picker->cardsForTesting().at(6);
    picker->creatBtnClick(*card->creatBtn(), *card);
    waitForRequests(kLimit, 1);
    // Comparing the whole list also shows that a single alert came up, with the service's reason
    // after the prefix.
    EXPECT_EQ(alertsOnScreen(), std::vector<std::string>{"失败:匿名频道暂未开放创建，请选择其他类型"});
    EXPECT_EQ(navigation->topViewController(), picker);
    EXPECT_TRUE(card->creatBtn()->isUserInteractionEnabled());

    struct Case {
        const char* name;
        Reply reply;
    };
    const Case cases[] = {{"dropped", Reply::dropped()}, {"not a reply", Reply::text("<html>")},
        {"ret as text", Reply::json({{"ret", "no"}, {"msg", 5}})},
        {"session", Reply::json({{"ret", "session_error"}})}};
    // Starts at 1 because the refusal above is already in the log.
    size_t sent = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server().enqueue(kLimit, c.reply);
        picker->creatBtnClick(*card->creatBtn(), *card);
        waitForRequests(kLimit, ++sent);
        ASSERT_FALSE(alertsOnScreen().empty());
        // Lengths are in bytes: two characters of three bytes each and the colon make 7. What
        // follows differs from case to case and is not compared.
        EXPECT_EQ(alertsOnScreen().back().substr(0, 7), "失败:");
        EXPECT_EQ(navigation->topViewController(), picker);
        // The button has to take touches again after a failure, or the member could not try once
        // more from this card.
        EXPECT_TRUE(card->creatBtn()->isUserInteractionEnabled());
    }
}

} // namespace
