/*
 * Drives a two-level channel browser: a category list fetched on its own, and a paged channel list
 * for the chosen category. Both use one cache, the categories under a fixed id and each stored
 * first page under its category's id. The pager's callbacks count, clear and append in the vector
 * the browser owns, so the browser has to exist before the pager is set up. Delegate calls from
 * the browser become refresh or load-more calls on the pager, while layout passes refit the
 * browser to where the view sits on the screen.
 */
#include "channels/tabs/ShequPindaoKindVC.h"

#include "channels/ChannelsActions.h"
#include "models/followed/PindaoCacher.h"
#include "uikit/screens/FirstScreen.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "base/JsonValue.h"
#include "core/net/ApiUrl.h"
#include "core/store/HNPShequPindaoKindCacher.h"
#include "core/util/QuilTools.h"
#include "kits/ProgressHUD.h"
#include "ui/Screen.h"

#include <algorithm>

namespace {

// The reply's "list" when it is an array.
const base::Json* replyList(const base::Json& reply)
{
    // The pointer returned looks into the reply passed in, so it is good only while that reply
    // lives. Null covers both a missing list and one of another type.
    const base::Json* list = base::find(reply, "list");
    return list && list->is_array() ? list : nullptr;
}

// The browser's channel column as the loader's list.
class ChannelColumn final : public PagedListView {
public:
    explicit ChannelColumn(const std::shared_ptr<KRPindaoKindView>& browser)
        : browser_(browser)
    {
    }
    std::shared_ptr<ui::ScrollView> scrollView() const override
    {
        auto browser = browser_.lock();
        return browser ? browser->rightView() : nullptr;
    }
    void reloadData() override
    {
        if (auto browser = browser_.lock())
            browser->reloadRightTable();
    }

private:
    // Weak, so the loader does not keep the browser alive; once it is gone the scroll view is null
    // and a reload does nothing.
    std::weak_ptr<KRPindaoKindView> browser_;
};

} // namespace

void ShequPindaoKindVC::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
    const double width = ui::Screen::main().bounds().width();
    const double height = ui::Screen::main().bounds().height();

    line_ = std::make_shared<ui::View>(ui::Rect{0, kTop - 0.5, width, 0.5});
    line_->setBackgroundColor(ui::Color::rgb(229, 229, 229));
    view()->addSubview(line_);

    // A first frame taken from the whole screen: a height of 812 gives 812 - 72 - 49 = 691.
    // placeBrowser corrects it once the view is in a window.
    pkView_ = KRPindaoKindView::make({0, kTop, width, height - kTop - kTabBarHeight});
    pkView_->setDelegate(sharedAs<KRPindaoKindViewDelegate>());
    view()->addSubview(pkView_);

    // The request comes last: its result handler uses the placeholder without a null check, and
    // the browser's load and refresh calls use the pager the same way.
    setUpChannelPages();
    setUpPlaceHoderView();
    requestPindaoKinds();
}

void ShequPindaoKindVC::setUpChannelPages()
{
    // The closures refer to the browser's own vector, so it must outlive the loader. It does
    // because pkView_ is declared before channelPages_ and members are destroyed in reverse order.
    auto& channels = pkView_->pindaoLists();
    PageLoader::Rows rows{[&channels] { return static_cast<long>(channels.size()); },
        [&channels] { channels.clear(); },
        [&channels](const base::Json& item) { channels.push_back(Pindao::getPindaoByJson(item)); }};
    channelPages_ = std::make_unique<PageLoader>(
        ApiUrl::getNewPindaoKind(),
        [this](long begin) {
            // Built anew for each page, so class_id is the category chosen at that moment.
            return base::Json{{"app_kind", QuilTools::getApp_kind()}, {"op", "class_kinds"},
                {"class_id", pkView_->currentKindId()}, {"begin", std::to_string(begin)},
                {"plen", kPageLength}};
        },
        "", std::move(rows),
        PageLoaderOptions{.showsNoMoreData = true,
            .refusalEndsList = true,
            // A short list is asked again from the start, which replaces it.
            .firstPageBelow = 10,
            .showsPlaceholder = false,
            .failureCaptionState = std::nullopt,
            // A pull on a short list asks it afresh: the caption only says it is all there is.
            .shortPage = PageLoaderOptions::ShortPage::SaysEnd,
            // Every first page that carries its list is kept, an empty one too.
            .writesCache = [](const base::Json& reply) { return replyList(reply) != nullptr; },
            .storesCache =
                [this](const base::Json& reply) {
                    // The key is read when the reply is stored, not when it was asked for, so a
                    // change of category has to reach the loader first; setProperty passes it on.
                    HNPShequPindaoKindCacher::sharedManager().insertKindId(pkView_->currentKindId(), reply);
                },
            .onReply = [](const base::Json&, bool) { kits::ProgressHUD::dismiss(); }});
    channelPages_->attach(std::make_unique<ChannelColumn>(pkView_), pkView_->header(), pkView_->footer());
}

void ShequPindaoKindVC::viewWillLayoutSubviews()
{
    KRViewController::viewWillLayoutSubviews();
    placeBrowser();
}

void ShequPindaoKindVC::viewDidAppear(bool animated)
{
    KRViewController::viewDidAppear(animated);
    // Placed once more because layout passes that ran before the view had a window left the frame
    // alone.
    placeBrowser();
}

// Where the view starts at the screen's top, under the bar, the browser starts 72 points down and
// ends above the tab bar. Set below a slide's titles (the community pager) it would leave a blank
// band and run past the screen's bottom, its last channels out of reach: there it fills the view.
void ShequPindaoKindVC::placeBrowser()
{
    if (!pkView_ || !view()->window())
        return;
    const ui::Rect bounds = view()->bounds();
    const double offset = view()->convertPointTo({0, 0}, nullptr).y;
    // An offset of 0 gives 72, one of 64 gives 8, and one of 100 gives 0, so the browser never
    // starts above the view.
    const double top = std::clamp(kTop - offset, 0.0, kTop);
    // The tab bar's top in the view's own coordinates: an 812-point screen with offset 0 gives 812
    // - 49 = 763, and so a browser 763 - 72 = 691 high.
    const double screenBottom = ui::Screen::main().bounds().height() - kTabBarHeight - offset;
    const double bottom = top > 0 ? std::min(bounds.height(), screenBottom) : bounds.height();
    line_->setHidden(top <= 0);
    const ui::Rect frame{0, top, bounds.width(), std::max(0.0, bottom - top)};
    // This runs on every layout pass, so an unchanged frame is not set again.
    if (pkView_->frame() != frame)
        pkView_->setFrame(frame);
}

void ShequPindaoKindVC::viewWillAppear(bool animated)
{
    KRViewController::viewWillAppear(animated);
    if (pkView_)
        pkView_->reloadRightTable();
}

void ShequPindaoKindVC::viewWillDisappear(bool animated)
{
    KRViewController::viewWillDisappear(animated);
    PindaoCacher::uploadToNetwork();
    kits::ProgressHUD::dismiss();
}

void ShequPindaoKindVC::setUpPlaceHoderView()
{
    placeHoderView_ = NoNetPlaceHoderView::viewFromXib();
    placeHoderView_->setFrame(view()->bounds());
    // The placeholder belongs to this screen and is handed the block; a strong reference in it
    // could keep the screen alive in a cycle.
    std::weak_ptr<ui::ViewController> weak = sharedController();
    placeHoderView_->setNoNetPlaceHolderViewBlock([weak] {
        if (auto self = weak.lock())
            static_cast<ShequPindaoKindVC&>(*self).requestPindaoKinds();
    });
    view()->addSubview(placeHoderView_);
    view()->sendSubviewToBack(placeHoderView_);
    placeHoderView_->setAlpha(0);
}

void ShequPindaoKindVC::showKinds(const base::Json& list)
{
    pindaoKinds_.clear();
    // Entries that are not objects are dropped, so a category's position here can be lower than in
    // the reply.
    for (const auto& item : list)
        if (item.is_object())
            pindaoKinds_.push_back(Pindao::getPindaoByJson(item));
    pkView_->setPindaoKinds(pindaoKinds_);
}

void ShequPindaoKindVC::requestPindaoKinds()
{
    const auto cached = HNPShequPindaoKindCacher::sharedManager().queryListByKindId(kKindsCacheId);
    const base::Json* cachedList = cached ? replyList(*cached) : nullptr;
    // An empty cached list is shown but does not count as cached, so a failed request after it
    // still raises the placeholder.
    hadCachedKinds_ = cachedList && !cachedList->empty();
    if (cachedList)
        showKinds(*cachedList);

    ActionRequest::send(requestScope(), channels::FetchChannelKinds{QuilTools::getApp_kind()},
        [this](const ActionResult<base::Json>& result) { handleKindsResult(result); });
}

void ShequPindaoKindVC::handleKindsResult(const ActionResult<base::Json>& result)
{
    // An empty list from the service is still an answer: it is cached, clears the browser's
    // categories and hides the placeholder.
    if (const base::Json* list = result.isDone() ? replyList(result.data()) : nullptr) {
        view()->sendSubviewToBack(placeHoderView_);
        placeHoderView_->setAlpha(0);
        HNPShequPindaoKindCacher::sharedManager().insertKindId(kKindsCacheId, result.data());
        showKinds(*list);
        return;
    }
    // A failure, or a reply without a category list: the cached categories stay.
    if (!hadCachedKinds_) {
        view()->bringSubviewToFront(placeHoderView_);
        placeHoderView_->setAlpha(1);
    }
}

void ShequPindaoKindVC::pindaoKindView(KRPindaoKindView&, const std::string&, long)
{
    channelPages_->refresh();
}

void ShequPindaoKindVC::pindaoKindView(KRPindaoKindView&, const std::shared_ptr<Pindao>& didSelectedPindao)
{
    if (!didSelectedPindao)
        return;
    if (didSelectedPindao->statusValue == Pindao::kCertification)
        intoUserPage(didSelectedPindao->pindaoId, didSelectedPindao->name);
    else
        intoUserPage(didSelectedPindao->pindaoId);
}

void ShequPindaoKindVC::pindaoKindView(
    KRPindaoKindView&, const std::string&, long, const std::shared_ptr<kits::RefreshComponent>& refresh)
{
    // Anything but the browser's own footer, null included, starts over from the first page.
    if (refresh && refresh == pkView_->footer())
        channelPages_->loadMore();
    else
        channelPages_->refresh();
}

void ShequPindaoKindVC::setProperty(bool firstPageComing)
{
    if (!firstPageComing && channelPages_)
        channelPages_->rowsReplaced();
}

void ShequPindaoKindVC::intoUserPage(const std::string& pindaoId, const std::string& name)
{
    HNPCircleJumpTool::jumpWithId(pindaoId, navigationController(), name);
}

void ShequPindaoKindVC::intoUserPage(const std::string& pindaoId)
{
    HNPCircleJumpTool::jumpWithId(pindaoId, navigationController());
}
