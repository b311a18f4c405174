#include "channels/tabs/ShequPindaoKindVC.h"

#include "models/PindaoCacher.h"
#include "uikit/screens/FirstScreen.h"
#include "web/routes/HNPCircleJumpTool.h"

#include "base/JsonValue.h"
#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"
#include "core/store/HNPShequPindaoKindCacher.h"
#include "core/util/QuilTools.h"
#include "kits/ProgressHUD.h"
#include "ui/Screen.h"

#include <typeinfo>

namespace {

// "ret" read as an integer; a transport failure has none.
bool succeeded(const base::Json& reply)
{
    return base::intValue(reply, "ret") != 0;
}

// The reply's "list" when it is an array.
const base::Json* replyList(const base::Json& reply)
{
    const base::Json* list = base::find(reply, "list");
    return list && list->is_array() ? list : nullptr;
}

} // namespace

void ShequPindaoKindVC::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
    const double width = ui::Screen::main().bounds().width();
    const double height = ui::Screen::main().bounds().height();

    auto line = std::make_shared<ui::View>(ui::Rect{0, 71.5, width, 0.5});
    line->setBackgroundColor(ui::Color::rgb(229, 229, 229));
    view()->addSubview(line);

    pkView_ = KRPindaoKindView::make({0, 72, width, height - 121});
    pkView_->setDelegate(std::dynamic_pointer_cast<KRPindaoKindViewDelegate>(sharedController()));
    view()->addSubview(pkView_);

    setUpPlaceHoderView();
    requestPindaoKinds();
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

void ShequPindaoKindVC::back()
{
    FirstScreen::leave(*this);
}

void ShequPindaoKindVC::setUpPlaceHoderView()
{
    placeHoderView_ = NoNetPlaceHoderView::viewFromXib();
    placeHoderView_->setFrame(view()->bounds());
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
    for (const auto& item : list)
        if (item.is_object())
            pindaoKinds_.push_back(Pindao::getPindaoByJson(item));
    pkView_->setPindaoKinds(pindaoKinds_);
}

void ShequPindaoKindVC::requestPindaoKinds()
{
    const auto cached = HNPShequPindaoKindCacher::sharedManager().queryListByKindId(kKindsCacheId);
    const base::Json* cachedList = cached ? replyList(*cached) : nullptr;
    hadCachedKinds_ = cachedList && !cachedList->empty();
    if (cachedList)
        showKinds(*cachedList);

    const base::Json parameters = {{"app_kind", QuilTools::getApp_kind()}, {"op", "class_list"}};
    std::weak_ptr<ui::ViewController> weak = sharedController();
    requestScope().add(
        NetRequest().urlStr(ApiUrl::getNewPindaoKind(), parameters, [weak](const base::Json& reply) {
            if (auto self = weak.lock())
                static_cast<ShequPindaoKindVC&>(*self).handleKindsReply(reply);
        }));
}

void ShequPindaoKindVC::handleKindsReply(const base::Json& reply)
{
    const base::Json* list = replyList(reply);
    if (succeeded(reply) && list) {
        view()->sendSubviewToBack(placeHoderView_);
        placeHoderView_->setAlpha(0);
        HNPShequPindaoKindCacher::sharedManager().insertKindId(kKindsCacheId, reply);
        showKinds(*list);
        return;
    }
    // A failure, or a reply without a category list: the cached categories stay.
    if (!hadCachedKinds_) {
        view()->bringSubviewToFront(placeHoderView_);
        placeHoderView_->setAlpha(1);
    }
}

void ShequPindaoKindVC::requestPindaoListwithClassid(const std::string& classId, long index)
{
    // A short list is asked again from the start, which replaces it.
    const std::string begin = index < 10 ? "0" : std::to_string(index);
    const base::Json parameters = {{"app_kind", QuilTools::getApp_kind()}, {"op", "class_kinds"},
        {"class_id", classId}, {"begin", begin}, {"plen", kPageLength}};
    std::weak_ptr<ui::ViewController> weak = sharedController();
    requestScope().add(NetRequest().urlStr(
        ApiUrl::getNewPindaoKind(), parameters, [weak, begin, classId](const base::Json& reply) {
            if (auto self = weak.lock())
                static_cast<ShequPindaoKindVC&>(*self).handlePageReply(reply, begin, classId);
        }));
}

void ShequPindaoKindVC::endRefreshing()
{
    if (auto refresh = refreshView_.lock())
        refresh->endRefreshing();
}

void ShequPindaoKindVC::handlePageReply(
    const base::Json& reply, const std::string& begin, const std::string& classId)
{
    kits::ProgressHUD::dismiss();
    const bool success = succeeded(reply);
    const base::Json* list = replyList(reply);
    const bool shown = pkView_->requestSign() == classId;
    auto& channels = pkView_->pindaoLists();

    if (begin == "0") {
        // A failed first page keeps the category's cache and the channels on show.
        if (success && list) {
            HNPShequPindaoKindCacher::sharedManager().insertKindId(classId, reply);
            if (shown)
                channels.clear();
        }
    } else if (headRefresh_) {
        endRefreshing();
        headRefresh_ = false;
        return;
    }

    auto refresh = refreshView_.lock();
    auto footer = std::dynamic_pointer_cast<kits::RefreshBackFooter>(refresh);
    const bool noMore = !success && !channels.empty() && footer && footer == pkView_->footer();
    if (shown && success && list)
        for (const auto& item : *list)
            if (item.is_object())
                channels.push_back(Pindao::getPindaoByJson(item));

    pkView_->reloadRightTable();
    if (noMore)
        footer->endRefreshingWithNoMoreData();
    else
        endRefreshing();
}

void ShequPindaoKindVC::pindaoKindView(KRPindaoKindView&, const std::string& class_id, long index)
{
    requestPindaoListwithClassid(class_id, index);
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

void ShequPindaoKindVC::pindaoKindView(KRPindaoKindView&, const std::string& class_id, long index,
    const std::shared_ptr<kits::RefreshComponent>& refresh)
{
    auto held = refreshView_.lock();
    // A header after a footer (or the other way) starts a fresh load.
    const kits::RefreshComponent* heldControl = held.get();
    const kits::RefreshComponent* handedControl = refresh.get();
    if (!heldControl || !handedControl || typeid(*heldControl) != typeid(*handedControl)) {
        if (held)
            held->endRefreshing();
        headRefresh_ = true;
    }
    refreshView_ = refresh;
    requestPindaoListwithClassid(class_id, index);
}

void ShequPindaoKindVC::intoUserPage(const std::string& pindaoId, const std::string& name)
{
    HNPCircleJumpTool::jumpWithId(pindaoId, navigationController(), name);
}

void ShequPindaoKindVC::intoUserPage(const std::string& pindaoId)
{
    HNPCircleJumpTool::jumpWithId(pindaoId, navigationController());
}
