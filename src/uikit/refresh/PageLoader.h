#pragma once

#include "base/Json.h"
#include "kits/RefreshControl.h"
#include "net/HttpClient.h"
#include "net/RequestScope.h"
#include "ui/TableView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class NoNetPlaceHoderView;

namespace ui {
class CollectionView;
class ScrollView;
} // namespace ui

// The list a page loader fills: the scrolling view that carries the refresh controls and the
// placeholder, and the reload after every page. Adapters for a table and a collection view come with
// the loader; a screen whose list lives inside a view of its own may give its own.
class PagedListView {
public:
    virtual ~PagedListView() = default;
    virtual std::shared_ptr<ui::ScrollView> scrollView() const = 0;
    virtual void reloadData() = 0;
};

// How one list pages; the defaults suit a plain list of posts. The controls' options are read by
// `attach`, the others at every reply.
struct PageLoaderOptions {
    // "not_have" 1 leaves the footer saying all is loaded (until the next refresh); off, it stays
    // ready for another pull.
    bool showsNoMoreData = false;
    // On (with showsNoMoreData): any failed next page while rows are held says all is loaded too (a
    // service that answers the end of a list with a refusal).
    bool refusalEndsList = false;
    // On (with showsNoMoreData): every failed next page says all is loaded, rows held or not (the
    // personal page's lists).
    bool failureEndsList = false;
    // A pull-up while fewer rows than this are held asks for the first page again, which replaces
    // them (a short list asked afresh).
    long firstPageBelow = 0;
    // Off: a list that stays empty shows no placeholder (a screen with rows of its own above it).
    bool showsPlaceholder = true;
    // Off: attach installs no pull-down header, and start asks for the first page itself.
    bool usesHeader = true;
    // On: the footer waits under the content until it is pulled up, instead of loading as the end of
    // the list comes into view.
    bool backFooter = false;
    // On: any reply carrying "ret" is taken whatever its value (a list the service fills even when it
    // answers 0); a reply without it (a transport failure) still fails.
    bool takesAnyRet = false;
    // The footer state whose caption tells of a failed next page; none leaves the caption as it was (a
    // list that tells nothing).
    std::optional<kits::RefreshState> failureCaptionState = kits::RefreshState::Idle;
    // Off: the loader writes no caption on its footer, which keeps the kit's own in every state and
    // language (a list whose footer never told more).
    bool captionsFooter = true;
    // On: a pull-up while a page is on its way asks for nothing more; the footer turns until that
    // page has come (a list that would take one page twice).
    bool pullWaitsForPage = false;
    // On: pages are numbered from 1 and `parameters` gets the number instead of a begin: a first page is
    // page 1, a next page the one after the last page taken; a failed page leaves the number, so the
    // next ask is for the same page.
    bool pageNumbers = false;
    // Set: every page goes out through this request of the screen's own (a service that is not the
    // community's, with replies of its own shape). It answers with the page's objects as an array, or
    // with anything else for a failed page, which `onReply` then hears as the reply's "failure".
    using Answer = std::function<void(base::Json page)>;
    std::function<net::HttpTask(base::Json parameters, Answer answer)> sends;
    // A next page that comes back empty says all is loaded (with showsNoMoreData).
    bool emptyPageEndsList = false;
    // What a page shorter than the length it asked for (its "plen", "size" or "len") tells the footer:
    // nothing; that all is loaded, as the no-more-data state (with showsNoMoreData); or that all is
    // loaded, in the caption of a footer that still asks again when pulled (a list with no end state).
    enum class ShortPage { Ignored, EndsList, SaysEnd };
    ShortPage shortPage = ShortPage::Ignored;
    // On: a first page leaves the footer saying all is loaded once it said so.
    bool keepsNoMoreData = false;
    // Set: every page is a form POST to this base with the action as its path (services outside the
    // API); a transport failure reaches the reply handling as its user info, with "NSUnderlyingError".
    std::string postBase;
    // The member of a reply that holds the rows.
    std::string listKey = "list";
    // The members of a failed reply any of which, read as 1, says the list has ended.
    std::vector<std::string> noMoreKeys = {"not_have"};
    // On: a first page's reply empties the rows before it is read, whatever it says (a failed
    // pull-down leaves the list empty).
    bool firstPageReplyClears = false;
    // A first page whose "msg" is this text empties the rows whatever else it says; "" for none.
    std::string emptyListMessage;
    // Non-zero: a failed page that does not end the list keeps its control turning this many seconds
    // (a footer saying all is loaded meanwhile), then ends it, unless a newer request came first.
    double failureEndDelay = 0;
    // Set: a page whose list holds objects but none this accepts is a failed page (a page of nothing
    // the list can show): the rows on screen and the cache stay, and it fails as any other does.
    std::function<bool(const base::Json& item)> usableItem;
    // Whether a successful first page goes into the cache; unset, any non-empty page does.
    std::function<bool(const base::Json& reply)> writesCache;
    // Set: the first pages go to a store of the screen's own instead of the reply cache (the cache key
    // may then be "").
    std::function<void(const base::Json& reply)> storesCache;
    // Told of every handled reply after the rows and the controls: whether it succeeded.
    std::function<void(const base::Json& reply, bool succeeded)> onReply;
    // Told, before `onReply`, of a failed page that no control shows: one the screen asked for itself
    // (`askNext`), or a first page of a list without a header.
    std::function<void(const base::Json& reply)> onUnshownFailure;
};

// Pages a list screen's rows from the community's API: a pull-down header asks for the first page
// (begin 0) and replaces the rows, a pull-up footer asks for the next from the number of rows held
// and appends. The last first page is kept in the reply cache and shown before the network answers.
// It pages any scrolling list through `PagedListView` (a table, a collection view, a list inside a
// view of its own); how is one `PageLoaderOptions`. A member of its screen: its requests die with it,
// and a refresh drops a load-more still on its way (each request has a generation; only the newest
// counts). The rows themselves stay the owner's (`PagedRows` keeps them for a screen of one list).
//
// A reply succeeds when its "ret" reads as a non-zero integer and its "list" is an array (missing
// counts as empty) that is empty or holds an object; the objects of "list" become rows in order.
// Anything else fails: the rows and the cache stay as they were, the footer's caption says so.
class PageLoader {
public:
    static constexpr long kPageLength = 15;
    static constexpr const char* kFailureCaption = "加载失败,请检查网络";
    // What an empty list says: in its placeholder after an empty answer, or in its footer.
    static constexpr const char* kEmptyCaption = "空空如也～";
    static constexpr const char* kNoNetCaption = "网络有误,请重试";

    struct Rows {
        // How many rows the owner holds (the next page's begin).
        std::function<long()> count;
        // A first page arrived: drop every row.
        std::function<void()> clear;
        // One object of "list", in order.
        std::function<void(const base::Json& item)> append;
        // Optional: the next page's begin when it is not the row count (a list that drops some objects
        // counts what it asked for).
        std::function<long()> nextBegin;
        // Optional: a page was taken (after its rows); `firstPage` when it replaced the rows.
        std::function<void(bool firstPage)> pageTaken;
    };

    using Options = PageLoaderOptions;

    // `parameters` gives the request's parameters for a begin (or a page number, with `pageNumbers`);
    // `cacheKey` "" keeps no cache.
    PageLoader(std::string action, std::function<base::Json(long begin)> parameters, std::string cacheKey,
        Rows rows, Options options = {});
    PageLoader(const PageLoader&) = delete;
    PageLoader& operator=(const PageLoader&) = delete;
    ~PageLoader();

    // Installs the header and footer on the list, which reloads after every page.
    void attach(const std::shared_ptr<ui::TableView>& table);
    void attach(const std::shared_ptr<ui::CollectionView>& collection);
    void attach(std::unique_ptr<PagedListView> list);
    // For a list whose view owns its controls and calls refresh and loadMore itself: the loader only
    // ends them (either may be null).
    void attach(std::unique_ptr<PagedListView> list, std::shared_ptr<kits::RefreshHeader> header,
        std::shared_ptr<kits::RefreshFooter> footer);
    // Starts the header refreshing, which asks for the first page.
    void start();
    // Fills the rows from the cached first page; false (rows untouched) when there is none usable. The
    // list is not reloaded: the owner may be answering its row count.
    bool loadCache();

    // What the header and footer call.
    void refresh();
    void loadMore();
    // Asks for the next page for the screen itself, no control turning (the list grew by the member's
    // own reply, say): a failure leaves the footer's caption as it was and goes to `onUnshownFailure`.
    void askNext();
    // The owner put other rows in place (another category chosen, a first page that came in another
    // reply): the request on its way is dropped, its control stops and the footer may load again; the
    // next page follows the rows now held (with page numbers: the last page taken).
    void rowsReplaced();
    // Handles `reply` as the network's answer to a first-page or a next-page request (fuzzing).
    void handleReplyForTesting(const base::Json& reply, bool firstPage);

    // The running or next request asks for the first page: set by a refresh, cleared only by a
    // successful reply, so after a failed first page either control asks for it again.
    bool isPullDownRefreshing() const { return pullDown_; }
    bool isLoading() const { return loading_ != Trigger::None; }
    // With `pageNumbers`: the number of the last page taken since the last first page, 0 before any.
    long page() const { return page_; }
    Options& options() { return options_; }
    const Options& options() const { return options_; }
    // A screen whose list changes its request (an order menu) sets the next action; the next page
    // asked for is then a first page.
    void setAction(std::string action);
    const std::string& action() const { return action_; }

    // Whether a reply's "ret" lets its list be taken: a non-zero integer, or with `takesAnyRet` any
    // "ret" at all. A transport failure's user info has none.
    static bool accepts(const base::Json& reply, bool takesAnyRet = false);
    // Whether the service answered at all: a reply with a "ret" that is not null, where a transport
    // failure's user info has none.
    static bool answered(const base::Json& reply);
    // The objects of a usable "list" (nullptr when the reply's list is not one): an array, empty or
    // holding an object; a missing or null list reads as empty.
    static const base::Json* usableList(const base::Json& reply);
    static const base::Json* usableList(const base::Json& reply, std::string_view listKey);
    // The reply the loader reads for what a request of the screen's own (`sends`) answered.
    static base::Json replyOfPage(base::Json page, std::string_view listKey = "list");

    const std::shared_ptr<kits::RefreshHeader>& header() const { return header_; }
    const std::shared_ptr<kits::RefreshFooter>& footer() const { return footer_; }
    // Shown over the list while it has no rows after a load, saying whether the list is empty or could
    // not be loaded; a touch refreshes.
    std::shared_ptr<NoNetPlaceHoderView> placeholder() const { return placeholder_; }
    const std::string& cacheKey() const { return cacheKey_; }

private:
    enum class Trigger { None, Header, Footer, Screen };

    void send(Trigger trigger);
    // `asked`: the page length the request asked for, 0 when it named none.
    void handle(const base::Json& reply, Trigger trigger, uint64_t generation, long asked = 0);
    void end(Trigger trigger);
    // Ends a footer that waited for the page on its way, unless `next` is the footer's own request.
    void endWaitingFooter(Trigger next);
    bool endsList(const base::Json& reply) const;
    // Ends, before its time, a control still turning after a failed page.
    void finishDelayedEnd(Trigger keep);
    void takeList(const base::Json& list);
    // `answered`: the last page succeeded, so an empty list is empty rather than unreachable.
    void updatePlaceholder(bool answered);

    std::string action_;
    std::function<base::Json(long begin)> parameters_;
    std::string cacheKey_;
    Rows rows_;
    Options options_;
    std::unique_ptr<PagedListView> list_;
    std::shared_ptr<kits::RefreshHeader> header_;
    std::shared_ptr<kits::RefreshFooter> footer_;
    std::shared_ptr<NoNetPlaceHoderView> placeholder_;
    bool pullDown_ = false;
    Trigger loading_ = Trigger::None;
    // A control kept turning after a failed page (failureEndDelay).
    Trigger delayedEnd_ = Trigger::None;
    uint64_t generation_ = 0;
    long page_ = 0;
    // The footer was pulled while a page was on its way (pullWaitsForPage).
    bool footerWaits_ = false;
    net::RequestScope scope_;
};
