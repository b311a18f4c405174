#pragma once

// What the tests of the channel homes' headers share: the follow button's two looks, the member's
// followed record on disk, a stand-in service that takes the record's upload, and the checks the
// headers must pass alike (a visitor's follow, a long name).

#include "models/followed/PindaoCacher.h"
#include "models/followed/PindaoFocusSQL.h"

#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

#include "support/ServiceTest.h"
#include "support/UIDriver.h"

#include "base/JsonValue.h"
#include "base/KeyedArchive.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace follow_header {

inline constexpr const char* kUpload = "pindao/save_user_pindaolist";
inline const ui::Color kGrey = ui::Color::rgb(152, 153, 154);
inline const ui::Color kOrange = ui::Color::rgb(255, 102, 0);

using velmora::test::expectFrame;

// `Header` is the view under test; each test puts it on its own host screen.
template <class Header> class FollowHeaderTest : public velmora::test::ServiceTest {
protected:
    void SetUp() override
    {
        ServiceTest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
        server().on(kUpload, [](const standin::Request&) { return standin::Reply::json({{"ret", 1}}); });
        ScreenRouter::shared().registerRoute(
            routes::kLogin, [](const base::Json&) { return std::make_shared<ui::ViewController>(); });
    }

    static void logIn()
    {
        ASSERT_TRUE(
            SQLDataBase().save({{"phone_uid", "20001"}, {"phone", "13800000000"}, {"session_id", "s1"}}));
    }

    static void storeFollowed(const base::Json& list)
    {
        ASSERT_TRUE(base::KeyedArchive::archiveRootObject(base::Json{{"ret", "1"}, {"list", list}},
            PindaoFocusSQL::pathForUidForTesting("20001"), "PindaoFocus"));
        PindaoCacher::resetForTesting();
    }

    static std::vector<std::string> followedIds()
    {
        std::vector<std::string> ids;
        for (const auto& item : PindaoCacher::getPindaoList().value_or(base::Json::array()))
            ids.push_back(base::stringValue(item, "id"));
        return ids;
    }

    void tap(const std::shared_ptr<ui::View>& view)
    {
        ASSERT_TRUE(ui.tap(view));
        ui.settle();
    }

    void tapFollow() { tap(header->focusBtn()); }

    // The follow button's look: its caption and its border.
    void expectFollowLook(bool followed)
    {
        const auto& button = *header->focusBtn();
        EXPECT_EQ(button.isSelected(), !followed);
        EXPECT_EQ(button.currentTitle(), followed ? "已关注" : "关注");
        EXPECT_EQ(button.borderColor(), followed ? kGrey : kOrange);
    }

    // With no member signed in, a follow of the shown `record` presents the login page and changes
    // nothing.
    void expectAVisitorIsAskedToLogIn(const base::Json& record)
    {
        header->updateWithdic(record);
        expectFollowLook(false);
        tapFollow();
        auto presented
            = std::dynamic_pointer_cast<ui::NavigationController>(navigation->presentedViewController());
        ASSERT_TRUE(presented);
        EXPECT_TRUE(ScreenRouter::isScreen(presented->topViewController(), routes::kLogin));
        expectFollowLook(false);
        EXPECT_EQ(PindaoCacher::getPindaoList(), std::nullopt);
    }

    // A short name is sized to its text with the edit button after it; a long one is cut to 130
    // points, at `cutName`, with the edit button at `cutEdit`.
    void expectTheNameSizedAndCut(const ui::Rect& cutName, const ui::Rect& cutEdit)
    {
        header->updateWithdic({{"kind", "猫"}});
        const ui::Rect shortName = header->nameLabel()->frame();
        EXPECT_EQ(shortName.x(), 75);
        EXPECT_LT(shortName.width(), 130);
        expectFrame(header->editBtn()->frame(), {shortName.maxX() + 8, shortName.maxY() - 22, 30, 20});

        header->updateWithdic({{"kind", "一个名字长得放不下的频道名字一个名字长得放不下"}});
        expectFrame(header->nameLabel()->frame(), cutName);
        expectFrame(header->editBtn()->frame(), cutEdit);
    }

    // Both of the follow button's captions show whole, the button keeping its right edge 16 points
    // inside the header's.
    void expectTheFollowButtonFits()
    {
        auto& button = *header->focusBtn();
        for (bool selected : {false, true}) {
            button.setSelected(selected);
            ui.settle();
            const auto drawn = button.titleLabel()->drawnText();
            ASSERT_TRUE(drawn);
            EXPECT_EQ(drawn->text, button.currentTitle());
            EXPECT_FALSE(drawn->cut) << drawn->text;
        }
        EXPECT_DOUBLE_EQ(button.frame().maxX(), header->frame().width() - 16);
    }

    velmora::test::UIDriver ui;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<Header> header;
};

} // namespace follow_header
