#pragma once

#include "channels/tabs/KRPindaoKindView.h"
#include "uikit/feedback/NoNetPlaceHoderView.h"
#include "uikit/refresh/PageLoader.h"
#include "uikit/screens/KRViewController.h"

#include "base/Json.h"
#include "core/net/ActionRequest.h"
#include "kits/RefreshControl.h"

#include <memory>
#include <string>
#include <vector>

// The featured page of the channel tab, also opened on its own: the community's channel categories
// with the chosen one's channels, ten a page. The categories and each category's first page are kept
// in the category cache so the page fills at once; the service's answers replace them. The chosen
// category's channels page through a loader that drives the browser's own controls.
class ShequPindaoKindVC : public KRViewController, public KRPindaoKindViewDelegate {
public:
    // The category cache's id of the category list itself.
    static constexpr const char* kKindsCacheId = "-154291986";
    static constexpr const char* kPageLength = "10";
    // Under the navigation bar the browser starts this far down and ends this far above the
    // screen's bottom, at the tab bar.
    static constexpr double kTop = 72;
    static constexpr double kTabBarHeight = 49;

    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    const std::shared_ptr<KRPindaoKindView>& pkView() const { return pkView_; }
    const std::vector<std::shared_ptr<Pindao>>& pindaoKinds() const { return pindaoKinds_; }
    const std::shared_ptr<NoNetPlaceHoderView>& placeHoderView() const { return placeHoderView_; }
    // The chosen category's pages (after the view has loaded).
    PageLoader* channelPages() const { return channelPages_.get(); }

    void setUpPlaceHoderView();
    // The category list: the cached one at once, then the service's.
    void requestPindaoKinds();
    void handleKindsResult(const ActionResult<base::Json>& result);

    // A first page of the chosen category (one with no cached channels).
    void pindaoKindView(KRPindaoKindView& view, const std::string& class_id, long index) override;
    void pindaoKindView(KRPindaoKindView& view, const std::shared_ptr<Pindao>& didSelectedPindao) override;
    // The browser's header asks for the first page, its footer for the next.
    void pindaoKindView(KRPindaoKindView& view, const std::string& class_id, long index,
        const std::shared_ptr<kits::RefreshComponent>& refresh) override;
    // NO: another category was chosen, whose channels the browser now holds; the page stops loading
    // the one before.
    void setProperty(bool firstPageComing) override;

    // Opens a channel: by id, or a certification channel with its name.
    void intoUserPage(const std::string& pindaoId, const std::string& name);
    void intoUserPage(const std::string& pindaoId);

private:
    // Hands the categories of a category-list reply to the browser.
    void showKinds(const base::Json& list);
    void setUpChannelPages();
    void placeBrowser();

    std::shared_ptr<ui::View> line_;
    std::shared_ptr<KRPindaoKindView> pkView_;
    std::vector<std::shared_ptr<Pindao>> pindaoKinds_;
    std::shared_ptr<NoNetPlaceHoderView> placeHoderView_;
    std::unique_ptr<PageLoader> channelPages_;
    // Whether the category cache had categories when the list was last asked for.
    bool hadCachedKinds_ = false;
};
