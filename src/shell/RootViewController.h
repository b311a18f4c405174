#pragma once

#include "shell/HNPTabBarController.h"
#include "shell/UpdateSoftware.h"

#include "core/app/KRTab.h"
#include "gfx/Image.h"
#include "ui/Button.h"
#include "ui/TabBarController.h"

#include <cstddef>
#include <memory>

// The older root tab bar: the platform's own bar with the tabs of the "tabs" setting (ids 0 to 5) and
// a raised centre button over tab 3's slot that opens the composer. Nothing in the client makes it;
// it is the "Main" scene "RootViewController" (`velmora --older-tabs` shows it as the window's root).
// Build it with std::make_shared; everything is made when its view first loads.
class RootViewController : public ui::TabBarController, public UpdateSoftwareDelegate {
public:
    static constexpr const char* kScene = "RootViewController";
    // The web tab's scene: a reselected tab whose top screen is exactly one is reloaded.
    static constexpr size_t kMaxSlots = 5;
    static constexpr long kComposerTabId = 3;

    // Registers the scene under "Main".
    static void registerScene();

    // The raised centre button, once made.
    const std::shared_ptr<ui::Button>& btn() const { return btn_; }
    // The tab last selected.
    size_t oldIndex() const { return oldIndex_; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void initSubviews();
    // Only for an index below 5: a button a fifth of the width or wider (min(numOfBtns, 5) slots),
    // centred over tab `index` of `numOfBtns`.
    void addButtonWithImage(
        const gfx::Image& image, const gfx::Image& highlightImage, size_t numOfBtns, size_t index);
    void clickBtn();
    void updateSoftwareDidClickedUpdateBtn() override;
    void tabBarControllerDidSelectViewController(size_t index);

    // The watcher made at the first appearance.
    const std::shared_ptr<UpdateSoftware>& updateSoftware() const { return watcher_; }

    // While a movie plays in full screen.
    bool shouldAutorotate() const { return isAutorotate_; }
    unsigned supportedInterfaceOrientations() const
    {
        return HNPTabBarController::orientationsFor(isAutorotate_);
    }
    static bool shouldAutorotateToInterfaceOrientation(HNPTabBarController::InterfaceOrientation orientation)
    {
        return HNPTabBarController::shouldAutorotateToInterfaceOrientation(orientation);
    }

    // The tab of one entry; null for an id outside 0 to 5.
    static std::shared_ptr<ui::ViewController> tabFor(const KRTab& tab);

private:
    void runStartTasksOnce();

    std::shared_ptr<UpdateSoftware> watcher_;
    HNPTabBarController::MovieWatch movieWatch_;
    bool isAutorotate_ = false;
    std::shared_ptr<ui::Button> btn_;
    size_t oldIndex_ = 0;
};
