/*
 * Loads a paged list from a service into rows held by its owner and keeps the list view, its
 * refresh controls, the cache and a placeholder in step. refresh(), loadMore() and askNext() all
 * go through send(), which drops the request under way, works out where the page begins and picks
 * the way to send it. Replies and failures come back to handle(), which judges the list, fills the
 * rows and settles the control that asked. pullDown_ marks that the first page is wanted, and
 * generation_ tells a current reply from a late one.
 */
#include "uikit/refresh/PageLoader.h"

#include "core/net/KRVNetRequest.h"
#include "core/net/KRVUrlCacher.h"
#include "core/net/NetRequest.h"
#include "core/net/ReplyMessage.h"
#include "core/util/QLLocalizable.h"
#include "uikit/feedback/NoNetPlaceHoderView.h"
#include "uikit/refresh/RefreshControls.h"

#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "ui/CollectionView.h"

#include <algorithm>
#include <utility>

namespace {

// The loader's views of the two scrolling lists of the platform.
template <class List> class ListAdapter final : public PagedListView {
public:
    explicit ListAdapter(const std::shared_ptr<List>& list)
        : list_(list)
    {
    }
    // The list is held weakly, so this is null once the list is gone; callers test it.
    std::shared_ptr<ui::ScrollView> scrollView() const override { return list_.lock(); }
    void reloadData() override
    {
        if (auto list = list_.lock())
            list->reloadData();
    }

private:
    std::weak_ptr<List> list_;
};

// The page length a request asks for, under the name its service gives it; 0 when it names none.
long askedLength(const base::Json& parameters)
{
    // The first name present wins, so "plen" goes before "size". A negative length counts as 0,
    // which switches the short page test off.
    for (const char* key : {"plen", "size", "len"})
        if (base::has(parameters, key))
            return static_cast<long>(std::max(0LL, base::longLongValue(parameters, key)));
    return 0;
}

} // namespace

PageLoader::PageLoader(std::string action, std::function<base::Json(long begin)> parameters,
    std::string cacheKey, Rows rows, Options options)
    : action_(std::move(action))
    , parameters_(std::move(parameters))
    , cacheKey_(std::move(cacheKey))
    , rows_(std::move(rows))
    , options_(std::move(options))
{
}

PageLoader::~PageLoader()
{
    // The scroll view holds the placeholder as a subview too, so it would stay on screen after the
    // loader if it were not taken out here.
    if (placeholder_)
        placeholder_->removeFromSuperview();
}

void PageLoader::attach(const std::shared_ptr<ui::TableView>& table)
{
    attach(table ? std::make_unique<ListAdapter<ui::TableView>>(table) : nullptr);
}

void PageLoader::attach(const std::shared_ptr<ui::CollectionView>& collection)
{
    attach(collection ? std::make_unique<ListAdapter<ui::CollectionView>>(collection) : nullptr);
}

void PageLoader::attach(std::unique_ptr<PagedListView> list)
{
    list_ = std::move(list);
    auto scrollView = list_ ? list_->scrollView() : nullptr;
    if (!scrollView)
        return;
    // The blocks run from the loop a turn later; the scope keeps them from outliving the loader.
    if (options_.usesHeader)
        header_ = RefreshControls::installStateHeader(*scrollView, scope_.guard([this] { refresh(); }));
    if (options_.backFooter)
        footer_ = RefreshControls::backFooter(scope_.guard([this] { loadMore(); }));
    else
        footer_ = RefreshControls::autoFooter(scope_.guard([this] { loadMore(); }));
    // The kit's footer speaks Chinese; ours speaks the member's language.
    if (options_.captionsFooter) {
        footer_->setTitle(QLLocalizable::localizedString("点击或上拉加载更多"), kits::RefreshState::Idle);
        footer_->setTitle(
            QLLocalizable::localizedString("正在加载更多的数据..."), kits::RefreshState::Refreshing);
        footer_->setTitle(QLLocalizable::localizedString("已经全部加载完毕"), kits::RefreshState::NoMoreData);
    }
    kits::setRefreshFooter(*scrollView, footer_);
}

void PageLoader::attach(std::unique_ptr<PagedListView> list, std::shared_ptr<kits::RefreshHeader> header,
    std::shared_ptr<kits::RefreshFooter> footer)
{
    // These controls come ready made: they are only stored, neither installed on the list nor
    // given blocks here.
    list_ = std::move(list);
    header_ = std::move(header);
    footer_ = std::move(footer);
}

void PageLoader::start()
{
    // Starting through the header makes it turn; the block given to it in attach() then calls
    // refresh().
    if (header_)
        header_->beginRefreshing();
    else
        refresh();
}

bool PageLoader::loadCache()
{
    if (cacheKey_.empty())
        return false;
    auto cached = KRVUrlCacher().queryByUrlStr(cacheKey_);
    // An unusable or empty cached list leaves the present rows alone. When rows are taken, the
    // list view is not reloaded here.
    const base::Json* list = cached ? usableList(*cached, options_.listKey) : nullptr;
    if (!list || list->empty())
        return false;
    rows_.clear();
    takeList(*list);
    return true;
}

void PageLoader::setAction(std::string action)
{
    action_ = std::move(action);
    // Page numbers and offsets of the old action mean nothing for the new one, so the next request
    // asks for the first page, even if the footer sends it.
    pullDown_ = true;
}

void PageLoader::refresh()
{
    pullDown_ = true;
    send(Trigger::Header);
}

void PageLoader::loadMore()
{
    if (options_.pullWaitsForPage && loading_ != Trigger::None) {
        // The pull is not sent while a page is loading. If another trigger is loading, the footer
        // is noted as waiting and endWaitingFooter() stops it later; if the footer itself is
        // loading, its own reply ends it.
        footerWaits_ = loading_ != Trigger::Footer;
        return;
    }
    // With too few rows held, the footer asks for the first page again: 3 rows against a limit of
    // 10 start over.
    if (rows_.count() < options_.firstPageBelow)
        pullDown_ = true;
    send(Trigger::Footer);
}

void PageLoader::askNext()
{
    send(Trigger::Screen);
}

void PageLoader::rowsReplaced()
{
    // The owner has put in other rows, so whatever is pending belongs to the old ones. Requests
    // are cancelled, the new generation shuts out a late reply, and the controls are stopped while
    // loading_ still says which one is turning.
    finishDelayedEnd(Trigger::None);
    scope_.cancelAll();
    ++generation_;
    if (loading_ != Trigger::None)
        end(loading_);
    endWaitingFooter(Trigger::None);
    loading_ = Trigger::None;
    pullDown_ = false;
    if (footer_)
        footer_->resetNoMoreData();
}

void PageLoader::handleReplyForTesting(const base::Json& reply, bool firstPage)
{
    pullDown_ = firstPage;
    loading_ = firstPage ? Trigger::Header : Trigger::Footer;
    handle(reply, loading_, generation_);
}

void PageLoader::send(Trigger trigger)
{
    // One request at a time: a newer one drops the older, whose control stops turning.
    finishDelayedEnd(trigger);
    scope_.cancelAll();
    endWaitingFooter(trigger);
    // A control that asks again goes on turning; a different one is stopped. A pull on the header
    // during a footer load ends the footer.
    if (loading_ != Trigger::None && loading_ != trigger)
        end(loading_);
    loading_ = trigger;
    const uint64_t generation = ++generation_;
    long begin = 0;
    // By page numbers, the first page is 1 and page 3 follows page 2. Otherwise begin is an
    // offset: 0 for the first page, then the owner's nextBegin or the number of rows held, such as
    // 20 after 20 rows.
    if (options_.pageNumbers)
        begin = pullDown_ ? 1 : page_ + 1;
    else if (!pullDown_)
        begin = rows_.nextBegin ? rows_.nextBegin() : rows_.count();
    base::Json parameters = parameters_(begin);
    // Read before the parameters are moved into the request; handle() compares it with the length
    // of the page received.
    const long asked = askedLength(parameters);
    auto handler = scope_.guard([this, trigger, generation, asked](
                                    const base::Json& reply) { handle(reply, trigger, generation, asked); });
    if (options_.sends) {
        // This sender delivers a bare page, which is wrapped as a reply so that handle() sees one
        // form.
        scope_.add(options_.sends(std::move(parameters), [handler, key = options_.listKey](base::Json page) {
            handler(replyOfPage(std::move(page), key));
        }));
        return;
    }
    if (options_.postBase.empty()) {
        scope_.add(NetRequest().urlStr(action_, std::move(parameters), std::move(handler)));
        return;
    }
    scope_.add(KRVNetRequest::postJSONWithBaseUrl(
        options_.postBase, action_, std::move(parameters), handler, [handler](const net::HttpError& error) {
            // A failure is passed on as a JSON object too, keeping the error's own details if they
            // are an object, so it takes the same path through handle() as a reply.
            base::Json info = error.userInfo.is_object() ? error.userInfo : base::Json::object();
            info["NSUnderlyingError"] = {{"code", static_cast<int>(error.code)}, {"message", error.message}};
            handler(info);
        }));
}

void PageLoader::endWaitingFooter(Trigger next)
{
    // A footer that waited for a page ends with it, unless it asks for the next itself.
    if (std::exchange(footerWaits_, false) && next != Trigger::Footer && footer_)
        footer_->endRefreshing();
}

void PageLoader::end(Trigger trigger)
{
    // Nothing happens for Trigger::Screen, which has no control of its own.
    if (trigger == Trigger::Header && header_)
        header_->endRefreshing();
    if (trigger == Trigger::Footer && footer_)
        footer_->endRefreshing();
}

void PageLoader::finishDelayedEnd(Trigger keep)
{
    const Trigger pending = delayedEnd_;
    // Cleared before anything else, so that a delayed end is carried out at most once.
    delayedEnd_ = Trigger::None;
    // The same control asking again takes the turning over.
    if (pending == Trigger::None || pending == keep)
        return;
    // After a delayed failure the footer stands at "no more data", not at refreshing, so it has to
    // be reset before it can load again.
    if (pending == Trigger::Footer && footer_)
        footer_->resetNoMoreData();
    else
        end(pending);
}

bool PageLoader::endsList(const base::Json& reply) const
{
    for (const auto& key : options_.noMoreKeys)
        if (base::intValue(reply, key) == 1)
            return true;
    return false;
}

bool PageLoader::accepts(const base::Json& reply, bool takesAnyRet)
{
    // With takesAnyRet the field need only be present, so a "ret" of 0 passes; otherwise it must
    // not be 0.
    return takesAnyRet ? base::find(reply, "ret") != nullptr : retOf(reply) != 0;
}

bool PageLoader::answered(const base::Json& reply)
{
    return base::has(reply, "ret");
}

const base::Json* PageLoader::usableList(const base::Json& reply)
{
    return usableList(reply, "list");
}

const base::Json* PageLoader::usableList(const base::Json& reply, std::string_view listKey)
{
    // Static because a pointer to it is returned and must outlive the call.
    static const base::Json kEmpty = base::Json::array();
    const base::Json* list = base::find(reply, listKey);
    // A missing or null list counts as an empty page, while any other value that is not an array
    // gives null, a failure.
    if (!list || list->is_null())
        return &kEmpty;
    if (!list->is_array())
        return nullptr;
    if (list->empty())
        return list;
    // One object is enough: [1, {"id": 5}] is usable, and takeList() later skips the 1. An array
    // holding no object at all is refused.
    for (const auto& item : *list)
        if (item.is_object())
            return list;
    return nullptr;
}

base::Json PageLoader::replyOfPage(base::Json page, std::string_view listKey)
{
    // A page that is not an array yields a reply without "ret", so that accepts() does not take it
    // for a good one.
    if (!page.is_array())
        return {{"failure", std::move(page)}};
    base::Json reply = {{"ret", 1}};
    reply[std::string(listKey)] = std::move(page);
    return reply;
}

void PageLoader::takeList(const base::Json& list)
{
    for (const auto& item : list)
        if (item.is_object())
            rows_.append(item);
}

void PageLoader::handle(const base::Json& reply, Trigger trigger, uint64_t generation, long asked)
{
    // A late reply is dropped before it can touch rows, controls or flags that now belong to a
    // newer request.
    if (generation != generation_)
        return;
    // From here no page is under way, so a loadMore() made from the callbacks below is not held
    // back by pullWaitsForPage.
    loading_ = Trigger::None;
    endWaitingFooter(trigger);
    // The service's own word that the list is empty: no network fault.
    const bool saidEmpty = pullDown_ && !options_.emptyListMessage.empty()
        && base::stringValue(reply, "msg") == options_.emptyListMessage;
    // This happens before the list is judged, so with firstPageReplyClears the old rows go even if
    // the reply turns out to be a failure.
    if (pullDown_ && (options_.firstPageReplyClears || saidEmpty)) {
        rows_.clear();
        if (list_)
            list_->reloadData();
    }
    const base::Json* list
        = accepts(reply, options_.takesAnyRet) ? usableList(reply, options_.listKey) : nullptr;
    // The list is refused only if no item suits. The empty list is exempt, because none_of is true
    // for it and would turn an empty page into a failure.
    if (list && options_.usableItem && !list->empty()
        && std::none_of(list->begin(), list->end(), options_.usableItem))
        list = nullptr;
    if (list) {
        end(trigger);
        // Kept in a local because pullDown_ is cleared below while the page number and pageTaken
        // still depend on it.
        const bool firstPage = pullDown_;
        if (pullDown_) {
            rows_.clear();
            // Unless writesCache decides otherwise, an empty first page is not stored, so the last
            // filled page stays in the cache. storesCache takes the place of the built-in cache.
            const bool keeps = options_.writesCache ? options_.writesCache(reply) : !list->empty();
            if (keeps && options_.storesCache)
                options_.storesCache(reply);
            else if (keeps && !cacheKey_.empty())
                KRVUrlCacher().insertUrlStr(cacheKey_, reply);
            if (footer_ && !options_.keepsNoMoreData)
                footer_->resetNoMoreData();
        }
        pullDown_ = false;
        page_ = firstPage ? 1 : page_ + 1;
        // 13 items for 20 asked make a short page. Items are counted as received, before
        // takeList() skips those that are not objects.
        const bool shortPage = asked > 0 && static_cast<long>(list->size()) < asked;
        const Options::ShortPage said = shortPage ? options_.shortPage : Options::ShortPage::Ignored;
        // A list whose first rows come by the footer (no header) starts from nothing held, too.
        const bool fromStart
            = firstPage || (rows_.count() == 0 && (!rows_.nextBegin || rows_.nextBegin() == 0));
        // fromStart had to be read before this line, since the new rows change the count it tests.
        takeList(*list);
        // A first page that leaves the list empty is its end: the footer says why nothing shows.
        const bool empty = fromStart && rows_.count() == 0;
        if (footer_ && options_.captionsFooter) {
            footer_->setTitle(empty ? QLLocalizable::localizedString(kEmptyCaption)
                    : said == Options::ShortPage::SaysEnd
                    ? QLLocalizable::localizedString("已经全部加载完毕")
                    : QLLocalizable::localizedString("点击或上拉加载更多"),
                kits::RefreshState::Idle);
            footer_->setTitle(QLLocalizable::localizedString(empty ? kEmptyCaption : "已经全部加载完毕"),
                kits::RefreshState::NoMoreData);
        }
        // Called between taking the rows and reloading, so changes the owner makes to the rows
        // here show at once.
        if (rows_.pageTaken)
            rows_.pageTaken(firstPage);
        if (list_)
            list_->reloadData();
        end(trigger);
        const bool emptyEnds
            = (trigger == Trigger::Footer && list->empty() && options_.emptyPageEndsList) || empty;
        // Comes after end(), so that "no more data" is the last state the footer is given.
        if ((said == Options::ShortPage::EndsList || emptyEnds) && options_.showsNoMoreData && footer_)
            footer_->endRefreshingWithNoMoreData();
    } else if (endsList(reply)
        || (trigger == Trigger::Footer
            && (options_.failureEndsList || (options_.refusalEndsList && rows_.count() > 0)))) {
        // The end of the list, not a fault. refusalEndsList applies only while rows are held; a
        // refusal with none falls through to the failure branch unless another rule ends the list.
        if (trigger == Trigger::Footer && options_.showsNoMoreData && footer_)
            footer_->endRefreshingWithNoMoreData();
        else
            end(trigger);
    } else {
        if (trigger == Trigger::Footer && footer_ && options_.captionsFooter && options_.failureCaptionState)
            footer_->setTitle(QLLocalizable::localizedString(kFailureCaption), *options_.failureCaptionState);
        if (options_.failureEndDelay > 0 && (trigger == Trigger::Header || trigger == Trigger::Footer)) {
            if (trigger == Trigger::Footer && footer_)
                footer_->endRefreshingWithNoMoreData();
            // The end of the turning is put off: a header goes on turning, a footer rests at "no
            // more data". finishDelayedEnd() settles it after the delay, or earlier if another
            // request comes.
            delayedEnd_ = trigger;
            base::after(options_.failureEndDelay, scope_.guard([this, generation] {
                if (generation == generation_)
                    finishDelayedEnd(Trigger::None);
            }));
        } else {
            end(trigger);
        }
        // No control was turning for this request, so its failure would go unnoticed without the
        // callback.
        const bool unshown = trigger == Trigger::Screen || (trigger == Trigger::Header && !header_);
        if (unshown && options_.onUnshownFailure)
            options_.onUnshownFailure(reply);
    }
    updatePlaceholder(list != nullptr || saidEmpty);
    if (options_.onReply)
        options_.onReply(reply, list != nullptr);
}

void PageLoader::updatePlaceholder(bool answered)
{
    auto scrollView = list_ ? list_->scrollView() : nullptr;
    if (!scrollView)
        return;
    if (rows_.count() > 0 || !options_.showsPlaceholder) {
        if (placeholder_)
            placeholder_->removeFromSuperview();
        return;
    }
    if (!placeholder_) {
        placeholder_ = std::make_shared<NoNetPlaceHoderView>();
        // A tap removes the placeholder and starts over; if that fails as well, handle() puts it
        // back.
        placeholder_->setNoNetPlaceHolderViewBlock(scope_.guard([this] {
            placeholder_->removeFromSuperview();
            start();
        }));
    }
    // An empty answer is no network fault: the placeholder says the list is empty.
    placeholder_->setMessage(QLLocalizable::localizedString(answered ? kEmptyCaption : kNoNetCaption));
    // Set at every showing, as the list may have been resized or scrolled since the last one.
    placeholder_->setFrame(scrollView->bounds());
    if (!placeholder_->superview())
        scrollView->addSubview(placeholder_);
}
