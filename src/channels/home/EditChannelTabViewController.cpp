/*
 * Opens the channel edit page and lays it out. requestPindaoInfo fetches the channel, turns the
 * tapped entry's title into a mode and pushes the page. Once loaded, the page asks the router for
 * the form, passing it the channel and that mode, and hangs the form's view on the table as its
 * header. The table has no sections, so the header is all there is to scroll.
 */
#include "channels/home/EditChannelTabViewController.h"

#include "channels/home/ChannelHomeRules.h"
#include "models/channels/ChannelActions.h"
#include "models/channels/Pindao.h"
#include "web/routes/ChanneladminRoutes.h"

#include "core/app/KRAppSetting.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"

#include "base/JsonValue.h"
#include "base/Localized.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"

namespace {

constexpr long kCertificationKind = 128;

} // namespace

EditChannelTabViewController::EditChannelTabViewController(channels::EditChannelParams params)
    : pindaoMode_(params.mode)
    , pindao_(std::move(params.pindao))
{
}

// A null channel takes the screen branch: a screen 844 high gives 780.
float EditChannelTabViewController::formHeight(const Pindao* pindao, float screenHeight)
{
    if (pindao && pindao->statusValue == kCertificationKind)
        return 720;
    return screenHeight - 64;
}

void EditChannelTabViewController::viewDidLoad()
{
    ui::TableViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    if (title().empty())
        setTitle(localized("编辑频道"));

    // The router can come back without a form; the page then stays an empty table with its title.
    form_ = ScreenRouter::shared().make(
        channeladmin::kEditChannelFormRoute, {pindao_, static_cast<int32_t>(pindaoMode_)});
    auto table = tableView();
    table->showsVerticalScrollIndicator = false;
    table->setTableFooterView(std::make_shared<ui::View>(ui::Rect{}));
    if (!form_)
        return;
    addChildViewController(form_);
    const auto screen = ui::Screen::main().size();
    // The header's height comes from this frame, so it is set before the view goes to the table.
    form_->view()->setFrame(
        {0, 0, screen.width, formHeight(pindao_.get(), static_cast<float>(screen.height))});
    table->setTableHeaderView(form_->view());
    form_->didMoveToParentViewController(this);
}

void EditChannelTabViewController::scrollViewWillBeginDragging(ui::ScrollView&)
{
    view()->endEditing(true);
}

long EditChannelTabViewController::modeForTitle(const std::string& title)
{
    // The channel word is a setting, so the titles are put together at each call and must match
    // exactly.
    const std::string channelWord = KRAppSetting::standardSetting()->pindaoName;
    if (title == channelWord + localized("简介"))
        return 1;
    // "编辑频道" names the mode, it is not shown.
    if (title == wire("编辑频道") || title == channelhome::editChannelCaption(channelWord))
        return 2;
    return 0;
}

void EditChannelTabViewController::requestPindaoInfo(
    ui::ViewController& host, const std::string& kindId, const std::string& title)
{
    // The callback holds host by reference and must not outlive it, hence the host's own request
    // scope. The id and title are copied because the caller's strings may be gone when the reply
    // comes.
    ActionRequest::send(host.requestScope(), channelactions::FetchChannelInfo{kindId},
        [&host, kindId, title](const ActionResult<std::shared_ptr<Pindao>>& result) {
            // A refusal or a lost connection still opens the page, on an empty channel with its id.
            if (!result.isDone())
                Praise::hudShowTextOnly(localized("失败") + "：" + result.message(), host.sharedController());
            auto channel = result.data() ? result.data() : std::make_shared<Pindao>();
            // Written over a fetched record too, so the form gets the id that was asked for.
            channel->pindaoId = kindId;
            auto page = std::make_shared<EditChannelTabViewController>(
                channels::EditChannelParams{channel, modeForTitle(title)});
            if (auto navigation = host.navigationController())
                navigation->pushViewController(page, true);
        });
}
