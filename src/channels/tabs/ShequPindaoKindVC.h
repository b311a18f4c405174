#pragma once

#include "channels/tabs/KRPindaoKindView.h"
#include "uikit/feedback/NoNetPlaceHoderView.h"
#include "uikit/screens/KRViewController.h"

#include "base/Json.h"
#include "kits/RefreshControl.h"

#include <memory>
#include <string>
#include <vector>

// The featured page of the channel tab, also opened on its own: the community's channel categories
// with the chosen one's channels, ten a page. The categories and each category's first page are kept
// in the category cache so the page fills at once; the service's answers replace them.
class ShequPindaoKindVC : public KRViewController, public KRPindaoKindViewDelegate {
public:
    // The category cache's id of the category list itself.
    static constexpr const char* kKindsCacheId = "-154291986";
    static constexpr const char* kPageLength = "10";

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    // Pops this page, or closes it when it is the root of what was presented.
    void back();

    const std::shared_ptr<KRPindaoKindView>& pkView() const { return pkView_; }
    const std::vector<std::shared_ptr<Pindao>>& pindaoKinds() const { return pindaoKinds_; }
    // A first page is expected: the next reply for a later page is dropped once.
    bool isHeadRefresh() const { return headRefresh_; }
    const std::shared_ptr<kits::RefreshComponent> refreshView() const { return refreshView_.lock(); }
    const std::shared_ptr<NoNetPlaceHoderView>& placeHoderView() const { return placeHoderView_; }

    void setUpPlaceHoderView();
    // The category list: the cached one at once, then the service's.
    void requestPindaoKinds();
    // One page of a category from `index` channels on.
    void requestPindaoListwithClassid(const std::string& classId, long index);
    // The replies, by the request's "begin" and category.
    void handleKindsReply(const base::Json& reply);
    void handlePageReply(const base::Json& reply, const std::string& begin, const std::string& classId);

    void pindaoKindView(KRPindaoKindView& view, const std::string& class_id, long index) override;
    void pindaoKindView(KRPindaoKindView& view, const std::shared_ptr<Pindao>& didSelectedPindao) override;
    void pindaoKindView(KRPindaoKindView& view, const std::string& class_id, long index,
        const std::shared_ptr<kits::RefreshComponent>& refresh) override;
    void setProperty(bool headRefresh) override { headRefresh_ = headRefresh; }

    // Opens a channel: by id, or a certification channel with its name.
    void intoUserPage(const std::string& pindaoId, const std::string& name);
    void intoUserPage(const std::string& pindaoId);

private:
    // Hands the categories of a category-list reply to the browser.
    void showKinds(const base::Json& list);
    void endRefreshing();

    bool headRefresh_ = false;
    std::shared_ptr<KRPindaoKindView> pkView_;
    std::vector<std::shared_ptr<Pindao>> pindaoKinds_;
    std::weak_ptr<kits::RefreshComponent> refreshView_;
    std::shared_ptr<NoNetPlaceHoderView> placeHoderView_;
    // Whether the category cache had categories when the list was last asked for.
    bool hadCachedKinds_ = false;
};
