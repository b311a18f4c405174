/*
 * Builds a single list of channels from two requests made one after the other and reports the one
 * tapped. viewDidLoad starts the recommended request, whose reply handler starts the followed one;
 * both replies pass through handleReply into takeList, which appends to pindaos_. The table
 * callbacks read pindaos_ and compare each row with selectedPindao_ for the check mark. A tap
 * updates that selection, tells the delegate and closes the screen.
 */
#include "channels/lists/SelectedPindaoTVC.h"

#include "channels/public/SelectedPindaoTVCell.h"
#include "uikit/controls/Praise.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "uikit/screens/Rows.h"

namespace {

const ui::Color kChooserBackground = ui::Color::rgb(236, 236, 236);

std::string chooserAppKind()
{
    return base::Bundle::main().infoString("app_kind");
}

} // namespace

// The params are taken by value, so their members can be moved out. delegate_ is a weak pointer:
// the chooser does not keep its composer alive.
SelectedPindaoTVC::SelectedPindaoTVC(channels::ChannelChooserParams params, ui::TableViewStyle style)
    : KRTableViewController(style)
    , selectedPindao_(std::move(params.selected))
    , delegate_(std::move(params.delegate))
{
}

void SelectedPindaoTVC::setSelectedPindao(std::shared_ptr<Pindao> pindao)
{
    // Check marks are worked out when a row is configured, so the table is reloaded to clear the
    // old mark and draw the new one.
    selectedPindao_ = std::move(pindao);
    if (isViewLoaded())
        tableView()->reloadData();
}

void SelectedPindaoTVC::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
    setTitle(KRAppSetting::standardSetting()->pindaoName);
    auto table = tableView();
    table->setBackgroundColor(kChooserBackground);
    table->registerCell(kCellIdentifier,
        [](const std::string& identifier) { return SelectedPindaoTVCell::make(identifier); });
    navigationItem().setRightBarButtonItem(nullptr);
    requestDefaultPindao();
}

void SelectedPindaoTVC::requestDefaultPindao()
{
    // The followed channels are asked for whatever this reply says, and only after it, so the
    // recommended ones always come first.
    ActionRequest::send(requestScope(), channelactions::FetchChannelChoices{false, chooserAppKind(), ""},
        [this](const ActionResult<channelactions::ChannelChoices>& result) {
            // The recommended channels must be in pindaos_ before the followed reply arrives,
            // because that reply is compared with them.
            handleReply(result, List::Recommended);
            requestPindao();
        });
}

void SelectedPindaoTVC::requestPindao()
{
    ActionRequest::send(requestScope(),
        channelactions::FetchChannelChoices{true, chooserAppKind(), BrintUtil::getUdidStr()},
        [this](const ActionResult<channelactions::ChannelChoices>& result) {
            handleReply(result, List::Followed);
        });
}

void SelectedPindaoTVC::handleReplyForTesting(const base::Json& reply, List list)
{
    handleReply(ActionRequest::read<channelactions::FetchChannelChoices>(reply), list);
}

void SelectedPindaoTVC::handleReply(const ActionResult<channelactions::ChannelChoices>& result, List list)
{
    // Only the followed list is compared with the rows already there; recommended channels are
    // appended as they come.
    if (!takeList(result, list == List::Followed))
        showFailure(result.data().nothingToList);
}

bool SelectedPindaoTVC::takeList(const ActionResult<channelactions::ChannelChoices>& result, bool skipListed)
{
    // A finished reply may still not have been taken. Either way the rows stay as they are and the
    // caller decides whether to show a message.
    if (!result.isDone() || !result.data().taken)
        return false;
    for (const auto& pindao : result.data().channels) {
        // pindaos_ grows during the loop, so a channel repeated within the followed reply is
        // dropped too: with 3 and 5 listed, a reply of 5, 7, 7 leaves 3, 5, 7.
        if (skipListed && isPindao(*pindao, pindaos_))
            continue;
        pindaos_.push_back(pindao);
    }
    if (isViewLoaded())
        tableView()->reloadData();
    // A taken reply counts as success even when it added no row, so an empty list or one full of
    // duplicates shows no message.
    return true;
}

void SelectedPindaoTVC::showFailure(bool nothingToList)
{
    // "not_have" is the service saying there is nothing to list, not a failure worth a toast.
    if (nothingToList)
        return;
    Praise::hudShowTextOnly(QLLocalizable::localizedString("加载失败,请检查网络"), sharedController());
}

bool SelectedPindaoTVC::isPindao(const Pindao& pindao, const std::vector<std::shared_ptr<Pindao>>& pindaos)
{
    // Ids are compared as text, so "12" and "0012" are different channels here. Null entries are
    // skipped.
    for (const auto& listed : pindaos)
        if (listed && listed->pindaoId == pindao.pindaoId)
            return true;
    return false;
}

long SelectedPindaoTVC::numberOfRowsInSection(ui::TableView&, long)
{
    return static_cast<long>(pindaos_.size());
}

double SelectedPindaoTVC::heightForHeaderInSection(ui::TableView&, long)
{
    return 1;
}

std::shared_ptr<ui::TableViewCell> SelectedPindaoTVC::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = dequeue<SelectedPindaoTVCell>(tableView, kCellIdentifier, indexPath);
    const auto* row = rowAt(pindaos_, indexPath);
    if (!cell || !row)
        return KRTableViewController::cellForRowAtIndexPath(tableView, indexPath);
    const Pindao& pindao = **row;
    // With no channel chosen yet the second argument is false for every row, and no check mark
    // shows.
    cell->configure(pindao, selectedPindao_ && selectedPindao_->pindaoId == pindao.pindaoId);
    return cell;
}

void SelectedPindaoTVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    auto* item = rowAt(pindaos_, indexPath);
    if (!item)
        return;
    // The selection changes before the delegate is looked at. If the delegate is gone or does not
    // respond, the mark still moves but the chooser stays open.
    setSelectedPindao(*item);
    auto delegate = delegate_.lock();
    if (!delegate || !delegate->respondsToSelectedPindaoTVCSelectedPindao())
        return;
    // The chooser may be all that holds itself once popped.
    auto self = sharedController();
    // The delegate is called before the pop, while the chooser is still on the navigation stack.
    delegate->selectedPindaoTVC(*this, selectedPindao_);
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}
