#pragma once

#include "channels/home/ChannelHomeViewController.h"
#include "core/util/QLLocalizable.h"

#include "kits/ProgressHUD.h"

#include <memory>
#include <string>

// The public channel home, made by identifier: the shared channel home with the orders 最新话题 /
// 最新互动 / 热门话题 under the fixed title "<channel word>主页", post-bar rows, the new-post control only
// for viewers whose permission is 0 or more, and a manager menu (edit, recent visitors). An order pick
// asks at once under a "Loading" HUD that tells a failure.
class PindaoIndexViewController : public ChannelHomeViewController, public PostManagerViewDelegate {
public:
    static constexpr const char* kIdentifier = routes::kChannelPage;
    static constexpr double kFansRowHeight = 44;
    static constexpr double kPinnedRowHeight = 36;
    // How long the HUD shows a failure's text.
    static constexpr double kHudTextSeconds = 5;

    explicit PindaoIndexViewController(channels::ChannelHomeParams params = {});

    const std::shared_ptr<kits::ProgressHUD>& hud() const { return hud_; }

    // The manager menu (the page is its delegate).
    // kept-uncalled: the page's manager menu, built whole; no control of the page opens it yet
    void clickedManagerBtn();
    std::shared_ptr<PostManagerView> managerMenu() const { return managerMenu_.lock(); }
    void postManagerView(PostManagerView& view, const std::string& selectedButtonTitle) override;
    // Turns the HUD into a text that hides after 5 s; it does not show the HUD.
    void progressHUD(kits::ProgressHUD& hud, const std::string& text);

protected:
    ClassState& shared() const override;
    const std::vector<channelhome::Order>& orders() const override { return channelhome::publicOrders(); }
    const char* startingOrderKey() const override { return textKey("最新话题"); }
    TitleControls buildTitleView(const std::string& title) override;
    bool isCircleHome() const override { return false; }
    void loadPickedOrder() override;
    void scrollAfterOrderPick() override;
    void pageReplied(const base::Json& reply, bool succeeded) override;
    void permissionChanged(const KrvUserPm* pm) override;

    void registerCells(ui::TableView& tableView) override;
    std::shared_ptr<ui::TableViewCell> fansCell(ui::TableView& tableView) override;
    double fansRowHeight() const override { return kFansRowHeight; }
    double pinnedRowHeight() const override { return kPinnedRowHeight; }
    std::shared_ptr<ui::TableViewCell> postCell(ui::TableView& tableView, long row) override;
    double postRowHeight(const Post& post) const override;

private:
    std::shared_ptr<kits::ProgressHUD> hud_;
    std::weak_ptr<PostManagerView> managerMenu_;
};
