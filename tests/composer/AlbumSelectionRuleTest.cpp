/*
 * Checks the rule that decides whether the album picker may take one more picture, and the toast
 * it shows at a limit. The first test calls albumPickerMaySelect with chosen counts; the second
 * taps through a picker whose delegate forwards to the same function. Both need a picker in a key
 * window, because the toast is looked up on screen.
 */
#include "support/UIDriver.h"

#include "composer/public/AlbumSelectionRule.h"

#include "core/util/QLLocalizable.h"

#include "gfx/Image.h"
#include "kits/PhotoAlbum.h"
#include "ui/NavigationController.h"
#include "ui/Window.h"

#include <memory>
#include <optional>
#include <string>

using namespace velmora::test;

namespace {

// Passes the picker's question to the rule unchanged, so taps in the picker go through the code
// under test.
class AlbumRuleHost : public kits::MultiImagePickerDelegate {
public:
    bool imagePickerShouldSelectAsset(
        kits::MultiImagePicker& picker, const std::string&, size_t count) override
    {
        return albumPickerMaySelect(picker, count);
    }
};

class AlbumSelectionRuleTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        QLLocalizable::initUserLanguageToChinese();
    }

    // Builds a new window and picker per call, so a test case does not inherit a selection from
    // the one before.
    std::shared_ptr<kits::MultiImagePicker> showPicker(size_t maximum)
    {
        auto picker = std::make_shared<kits::MultiImagePicker>();
        picker->maximumNumberOfSelection = maximum;
        picker->setDelegate(host);
        window = std::make_shared<ui::Window>();
        window->setRootViewController(std::make_shared<ui::NavigationController>(picker));
        window->makeKeyAndVisible();
        ui.settle();
        return picker;
    }

    // The toast on screen, if any; it goes after a while.
    std::optional<std::string> toast()
    {
        // Knows just these two texts; another message would read as no toast.
        for (const char* text : {"一次最多可上传9张图片", "最多可上传50张图片"})
            if (auto label = ui.findText(text); label && !label->isHidden())
                return std::string(text);
        return std::nullopt;
    }

    // Kept by the fixture, so the delegate outlives the pickers that refer to it.
    std::shared_ptr<AlbumRuleHost> host = std::make_shared<AlbumRuleHost>();
    std::shared_ptr<ui::Window> window;
};

// The answer depends on the maximum alone: 0 allows any count, otherwise the selected count must
// be below it. The toast is decided separately, so 12 / 9 shows one and still allows, while 12 /
// 12 refuses silently.
TEST_F(AlbumSelectionRuleTest, LimitsToastOverThePickerAndOnlyTheMaximumDecides)
{
    const struct Case {
        size_t maximum;
        size_t selected;
        std::optional<std::string> toast;
        bool allowed;
    } cases[] = {
        {9, 0, std::nullopt, true},
        {9, 8, std::nullopt, true},
        {9, 9, "一次最多可上传9张图片", false},
        {5, 4, std::nullopt, true},
        {5, 5, "最多可上传50张图片", false},
        // A composer with room for more than nine still hears the once-only limit, and may go on.
        {12, 9, "一次最多可上传9张图片", true},
        {12, 12, std::nullopt, false},
        // No limit at all.
        {0, 0, std::nullopt, true},
        {0, 40, std::nullopt, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.maximum) + " / " + std::to_string(c.selected));
        auto picker = showPicker(c.maximum);
        EXPECT_EQ(albumPickerMaySelect(*picker, c.selected), c.allowed);
        ui.settle();
        EXPECT_EQ(toast(), c.toast);
        // Three seconds outlast the toast, so it cannot be taken for the next case's.
        advance(3);
        ui.settle();
        EXPECT_EQ(toast(), std::nullopt) << "a toast goes by itself";
    }
}

TEST_F(AlbumSelectionRuleTest, TheTenthTapShowsTheLimitAndSelectsNothing)
{
    // Writes ten pictures, one more than the limit, each awaited so that the album holds them
    // before the picker opens.
    for (int i = 0; i < 10; ++i) {
        bool written = false;
        kits::PhotoAlbum::shared().writeImage(gfx::Image::solidColor(gfx::Color::rgb(20 * i, 0, 0), {20, 20}),
            [&](const std::string&, const std::string&) { written = true; });
        ASSERT_TRUE(pumpUntil([&] { return written; }));
    }
    auto picker = showPicker(9);
    for (size_t i = 0; i < 9; ++i)
        ASSERT_TRUE(picker->toggleAssetAtIndex(i));
    // The ninth pick asked with eight selected, so no limit has been announced yet.
    EXPECT_EQ(toast(), std::nullopt);
    EXPECT_FALSE(picker->toggleAssetAtIndex(9));
    ui.settle();
    EXPECT_EQ(toast(), "一次最多可上传9张图片");
    // The refused tap must not change the nine already chosen.
    EXPECT_EQ(picker->selectedIndexes().size(), 9u);
    // Taking one back still works at the limit.
    EXPECT_TRUE(picker->toggleAssetAtIndex(0));
    EXPECT_EQ(picker->selectedIndexes().size(), 8u);
}

} // namespace
