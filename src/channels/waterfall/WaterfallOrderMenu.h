#pragma once

#include "uikit/controls/PostManagerView.h"

#include "ui/Button.h"
#include "ui/ImageView.h"

#include <memory>
#include <string>

class KRWaterfallVC;
class PindaoThemeTitleView;

// The picture home's order: the title button with its arrow in the navigation bar, and the menu under
// it that picks the latest replies or the hot topics. It is the menu's delegate and lives and dies
// with its screen.
class WaterfallOrderMenu final : public PostManagerViewDelegate {
public:
    explicit WaterfallOrderMenu(KRWaterfallVC& screen);

    // Puts the title button on the screen's navigation item, titled with the first order.
    void install();
    // The list action of the order shown.
    std::string listAction() const;
    // A page of the list was answered or failed.
    void pageReplied() { isClickedThemeTitle_ = false; }

    const std::string& themeTitleStr() const { return themeTitleStr_; }
    bool isClickedThemeTitle() const { return isClickedThemeTitle_; }
    const std::shared_ptr<ui::Button>& themBtn() const { return themBtn_; }
    const std::shared_ptr<ui::ImageView>& iv() const { return iv_; }
    std::shared_ptr<PindaoThemeTitleView> themeTitleManagerView() const { return themeTitleManagerView_; }

    void themBtnClick();
    void postManagerView(PostManagerView& view, const std::string& selectedButtonTitle) override;
    void BgBtnClick() override;

private:
    std::shared_ptr<WaterfallOrderMenu> self();
    void placeArrow();

    KRWaterfallVC& screen_;
    bool isClickedThemeTitle_ = false;
    std::string themeTitleStr_;
    std::shared_ptr<ui::Button> themBtn_;
    std::shared_ptr<ui::ImageView> iv_;
    std::shared_ptr<PindaoThemeTitleView> themeTitleManagerView_;
};
