/*
 * Declares a table page whose rows come from one vector of channel models. Loading and pulling
 * down both lead to beginRefreshing(), and the outcome comes back through handleListReply() or
 * handleListFailure().
 */
#pragma once

#include "models/certification/KRVAuthPindaoListModel.h"
#include "uikit/screens/KRTableViewController.h"

#include "base/Json.h"
#include "base/RunLoop.h"
#include "kits/RefreshControl.h"

#include <memory>
#include <vector>

// The member's certification channels, each opening its certification channel page. Titled
// "认证管理", it also offers "创建认证", which opens the channel-kind picker at its certification card.
class KRVOpproveController : public KRTableViewController {
public:
    static constexpr const char* kIdentifier = "KRVOpproveController";

    explicit KRVOpproveController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);

    void viewDidLoad() override;

    // Goes by the title at the time of the call, so a later change of title needs another call.
    void setNavigaton();
    void creatOpproveBtnClick();
    void beginRefreshing();
    // The index is that of the request: 0 replaces the list, any other value adds to it.
    void handleListReply(long index, const base::Json& reply);
    void handleListFailure();

    // The reference shows live data; pointers to its elements do not survive the next accepted
    // reply.
    const std::vector<KRVAuthPindaoListModel>& dataArray() const { return dataArray_; }
    const std::shared_ptr<kits::RefreshHeader>& header() const { return header_; }

    long numberOfRowsInSection(ui::TableView&, long) override { return static_cast<long>(dataArray_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    // Matches the cell's layout: 9 above the picture, 32 for it and 9 below make 50.
    double heightForRowAtIndexPath(ui::TableView&, const ui::IndexPath&) override { return 50; }
    double heightForHeaderInSection(ui::TableView&, long) override { return 10; }
    void didSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

private:
    void setUpRefresh();
    void setUpTableView();
    void initData(long index);
    void updateSeparators();

    std::vector<KRVAuthPindaoListModel> dataArray_;
    long page_ = 10;
    std::shared_ptr<kits::RefreshHeader> header_;
    base::Timer pickerTimer_;
};
