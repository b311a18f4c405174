#pragma once

#include "uikit/refresh/PageLoader.h"
#include "uikit/refresh/RefreshControls.h"

#include "kits/RefreshControl.h"
#include "ui/TableView.h"

#include <functional>
#include <memory>

// A table whose back footer the screen answers itself: a list that asks one page at a time, where a
// pull while a page is on its way waits for that page.
class PagedTable final : public PagedListView {
public:
    explicit PagedTable(const std::shared_ptr<ui::TableView>& table)
        : table_(table)
    {
    }
    std::shared_ptr<ui::ScrollView> scrollView() const override { return table_.lock(); }
    void reloadData() override
    {
        if (auto table = table_.lock())
            table->reloadData();
    }

    // Installs a back footer calling `pulled` on `table` and hands both to `loader`.
    static void attach(
        PageLoader& loader, const std::shared_ptr<ui::TableView>& table, std::function<void()> pulled)
    {
        auto footer = RefreshControls::installBackFooter(*table, std::move(pulled));
        loader.attach(std::make_unique<PagedTable>(table), nullptr, footer);
    }
    // After any reply: a footer that waited for the page is done.
    static void endWaitingFooter(const PageLoader& loader)
    {
        if (const auto& footer = loader.footer(); footer && footer->isRefreshing())
            footer->endRefreshing();
    }

private:
    std::weak_ptr<ui::TableView> table_;
};
