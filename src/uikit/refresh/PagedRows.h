#pragma once

#include "uikit/refresh/PageLoader.h"
#include "uikit/screens/Rows.h"

#include "base/Json.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// The rows of a screen that shows one paged list, and the page loader that fills them: a base the
// screen derives from beside its controller class. The screen says once, in `paging()`, what the
// loader asks and how an object of the list becomes a row; the loader is made on first need (so a
// screen's overrides may answer), and the first row count shows the cached first page.
template <class Row> class PagedRows {
public:
    struct Paging {
        std::string action;
        std::function<base::Json(long begin)> parameters;
        // "" keeps no cache.
        std::string cacheKey;
        // One object of the list as a row; none, or a null pointer, makes no row.
        std::function<std::optional<Row>(const base::Json& item)> read;
        PageLoader::Options options = {};
        // Optional: the next page's begin when it is not the row count.
        std::function<long()> nextBegin = {};
        // Optional: a page was taken (after its rows); `firstPage` when it replaced them.
        std::function<void(bool firstPage)> pageTaken = {};
    };

    PagedRows() = default;
    PagedRows(const PagedRows&) = delete;
    PagedRows& operator=(const PagedRows&) = delete;
    virtual ~PagedRows() = default;

    const std::vector<Row>& dataList() const { return rows_; }
    bool isPullDownRefreshing() const { return loader_ && loader_->isPullDownRefreshing(); }
    PageLoader* loader() const { return loader_.get(); }
    // Takes `reply` as the answer to a first page or a next page (fuzzing).
    void handleReplyForTesting(const base::Json& reply, bool firstPage)
    {
        pager().handleReplyForTesting(reply, firstPage);
    }

protected:
    virtual Paging paging() = 0;

    PageLoader& pager()
    {
        if (!loader_)
            makeLoader();
        return *loader_;
    }
    // Installs the loader's controls on `list` and asks for the first page.
    template <class List> void startPaging(const std::shared_ptr<List>& list)
    {
        pager().attach(list);
        pager().start();
    }
    // The rows for a row count: the first ask, before any page, shows the cached first page.
    const std::vector<Row>& rows()
    {
        if (!made_) {
            made_ = true;
            pager().loadCache();
        }
        return rows_;
    }
    // For a screen that edits its rows in place (a post's counts written back, a row deleted).
    std::vector<Row>& mutableRows() { return rows_; }
    // The row at `index`, or none outside the rows.
    const Row* rowAt(long index) const { return ::rowAt(rows_, index); }

private:
    void makeLoader()
    {
        Paging setup = paging();
        PageLoader::Rows rows{[this] { return static_cast<long>(rows_.size()); }, [this] { rows_.clear(); },
            [this, read = std::move(setup.read)](const base::Json& item) {
                std::optional<Row> row = read(item);
                if (!row)
                    return;
                // A record kept as it came converts to bool only by throwing: it is no pointer.
                if constexpr (std::is_constructible_v<bool, const Row&> && !std::is_same_v<Row, base::Json>)
                    if (!static_cast<bool>(*row))
                        return;
                rows_.push_back(std::move(*row));
            },
            std::move(setup.nextBegin),
            [this, taken = std::move(setup.pageTaken)](bool firstPage) {
                made_ = true;
                if (taken)
                    taken(firstPage);
            }};
        loader_ = std::make_unique<PageLoader>(std::move(setup.action), std::move(setup.parameters),
            std::move(setup.cacheKey), std::move(rows), std::move(setup.options));
    }

    std::vector<Row> rows_;
    // Rows exist (from the cache or a reply): the cache is read only before that.
    bool made_ = false;
    std::unique_ptr<PageLoader> loader_;
};
