#pragma once

#include "models/channels/Pindao.h"

#include "kits/RefreshControl.h"
#include "ui/TableView.h"
#include "ui/View.h"

#include <memory>
#include <string>
#include <vector>

class KRPindaoKindView;

// The loader behind the browser: it sends the requests, fills the browser's channels and reloads
// them. Every method is optional; the responds… answers say whether it is implemented.
class KRPindaoKindViewDelegate {
public:
    virtual ~KRPindaoKindViewDelegate() = default;

    // The first page (index 0) of a kind with no cached channels. Its channels go into pindaoLists()
    // only while requestSign() is still `class_id`.
    virtual void pindaoKindView(KRPindaoKindView&, const std::string& /*class_id*/, long /*index*/) { }
    virtual bool respondsToPindaoKindViewIndex() const { return true; }
    // A channel row was tapped.
    virtual void pindaoKindView(KRPindaoKindView&, const std::shared_ptr<Pindao>& /*didSelectedPindao*/) { }
    virtual bool respondsToPindaoKindViewDidSelectedPindao() const { return true; }
    // A pull of the channel list: index 0 from the header, the number of channels held from the
    // footer. The delegate ends `refresh`.
    virtual void pindaoKindView(KRPindaoKindView&, const std::string& /*class_id*/, long /*index*/,
        const std::shared_ptr<kits::RefreshComponent>& /*refresh*/)
    {
    }
    virtual bool respondsToPindaoKindViewRefresh() const { return true; }
    // YES just before a first page is asked for, NO when the member chooses a kind.
    virtual void setProperty(bool) { }
    virtual bool respondsToSetProperty() const { return true; }
};

// The two-column browser of the channel categories: kinds on the left, the chosen kind's channels on
// the right, each with its follow button. It never talks to the service: a chosen kind shows its
// cached first page at once, else the delegate is asked to load it. Create with make().
class KRPindaoKindView : public ui::View, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr double kLeftWidth = 70;
    static constexpr double kKindRowHeight = 40;
    static constexpr double kChannelRowHeight = 64;

    using ui::View::View;
    static std::shared_ptr<KRPindaoKindView> make(ui::Rect frame);

    const std::vector<std::shared_ptr<Pindao>>& pindaoKinds() const { return pindaoKinds_; }
    // Stores the kinds; a non-empty list is shown and its first kind chosen.
    void setPindaoKinds(std::vector<std::shared_ptr<Pindao>> kinds);
    // The chosen kind's channels, filled by the delegate.
    std::vector<std::shared_ptr<Pindao>>& pindaoLists() { return pindaoLists_; }
    const std::string& currentKindId() const { return currentKindId_; }
    // The kind whose channels the list may still receive: a reply for another one is late.
    const std::string& requestSign() const { return requestSign_; }

    std::shared_ptr<KRPindaoKindViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<KRPindaoKindViewDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ui::TableView>& leftView() const { return leftView_; }
    const std::shared_ptr<ui::TableView>& rightView() const { return rightView_; }
    const std::shared_ptr<kits::RefreshHeader>& header() const { return header_; }
    const std::shared_ptr<kits::RefreshBackFooter>& footer() const { return footer_; }

    // Reloads the channel column.
    void reloadRightTable();
    // What a tap on kind row `row` does.
    void chooseKind(long row);

    void layoutSubviews() override;

    long numberOfRowsInSection(ui::TableView& tableView, long section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void setUpRefresh();
    void pullDown();
    void pullUp();

    std::vector<std::shared_ptr<Pindao>> pindaoKinds_;
    std::vector<std::shared_ptr<Pindao>> pindaoLists_;
    std::string currentKindId_;
    std::string requestSign_;
    std::shared_ptr<ui::TableView> leftView_;
    std::shared_ptr<ui::TableView> rightView_;
    std::shared_ptr<kits::RefreshHeader> header_;
    std::shared_ptr<kits::RefreshBackFooter> footer_;
    std::weak_ptr<KRPindaoKindViewDelegate> delegate_;
};
