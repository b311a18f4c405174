/*
 * Lets the user pick one channel out of a list made of two replies. viewDidLoad asks for the
 * recommended channels, and that reply sets off the request for the followed ones; takeList
 * appends both to pindaos_, leaving out followed channels already listed. A tap goes through
 * setSelectedPindao, which moves the check mark, then tells the delegate and pops the screen. The
 * order of the two requests matters, because the duplicate check can compare only with what has
 * been added before.
 */
#include "channels/SelectedPindaoTVC.h"

#include "channels/public/SelectedPindaoTVCell.h"
#include "uikit/controls/Praise.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "core/net/NetRequest.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "kits/ImageCache.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"

namespace {

const ui::Color kChooserBackground = ui::Color::rgb(236, 236, 236);

std::string chooserAppKind()
{
    return base::Bundle::main().infoString("app_kind");
}

} // namespace

SelectedPindaoTVC::SelectedPindaoTVC(ui::TableViewStyle style)
    : KRTableViewController(style)
{
}

void SelectedPindaoTVC::setSelectedPindao(std::shared_ptr<Pindao> pindao)
{
    // An opener may set the choice before the view exists. Nothing is reloaded then, and the check
    // mark appears when the rows are first built.
    selectedPindao_ = std::move(pindao);
    if (isViewLoaded())
        tableView()->reloadData();
}

void SelectedPindaoTVC::viewDidLoad()
{
    KRTableViewController::viewDidLoad();
    navigationItem().setBackBarButtonItem(std::make_shared<ui::BarButtonItem>("", nullptr));
    setTitle(KRAppSetting::standardSetting().pindaoName);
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
    requestScope().add(NetRequest().urlStr(ApiUrl::reconmmendPindaoUrlStr(),
        base::Json{{"s_tvx_kind", chooserAppKind()}}, [this](const base::Json& reply) {
            // The recommended list has to be taken in before the followed one is requested, as the
            // second reply is compared with it. A failed first reply leaves pindaos_ as it was,
            // and the followed channels are still fetched.
            handleReply(reply, List::Recommended);
            requestPindao();
        }));
}

void SelectedPindaoTVC::requestPindao()
{
    requestScope().add(NetRequest().urlStr(ApiUrl::AttentionChannelUrlStr(),
        base::Json{{"uid", BrintUtil::getUdidStr()}, {"app_kind", chooserAppKind()}},
        [this](const base::Json& reply) { handleReply(reply, List::Followed); }));
}

void SelectedPindaoTVC::handleReplyForTesting(const base::Json& reply, List list)
{
    handleReply(reply, list);
}

void SelectedPindaoTVC::handleReply(const base::Json& reply, List list)
{
    // Only the followed list is checked for duplicates; the recommended one is taken as it comes.
    if (!takeList(reply, list == List::Followed))
        showFailure(reply);
}

bool SelectedPindaoTVC::takeList(const base::Json& reply, bool skipListed)
{
    // A "ret" of 0 counts as failure and leaves the rows alone. With any other value the reply
    // counts as taken, even if it has no list.
    if (base::longLongValue(reply, "ret") == 0)
        return false;
    if (const base::Json* list = base::find(reply, "list"); list && list->is_array()) {
        for (const auto& item : *list) {
            if (!item.is_object())
                continue;
            auto pindao = Pindao::getPindaoByJson(item);
            // pindaos_ grows during the loop, so a channel repeated within the followed list is
            // dropped too. With 5 and 8 recommended and 8, 9, 9 followed, the rows become 5, 8, 9.
            if (skipListed && isPindao(*pindao, pindaos_))
                continue;
            pindaos_.push_back(std::move(pindao));
        }
    }
    // A reply can be handled without a loaded view; the rows are then just stored until the table
    // asks for them.
    if (isViewLoaded())
        tableView()->reloadData();
    return true;
}

void SelectedPindaoTVC::showFailure(const base::Json& reply)
{
    // "not_have" is the service saying there is nothing to list, not a failure worth a toast.
    if (base::intValue(reply, "not_have") == 1)
        return;
    Praise::hudShowTextOnly(QLLocalizable::localizedString("加载失败,请检查网络"), sharedController());
}

bool SelectedPindaoTVC::isPindao(const Pindao& pindao, const std::vector<std::shared_ptr<Pindao>>& pindaos)
{
    // Channels are the same when their ids are equal, whatever their names or pictures; null
    // entries are passed over.
    for (const auto& listed : pindaos)
        if (listed && listed->pindaoId == pindao.pindaoId)
            return true;
    return false;
}

void SelectedPindaoTVC::cancel()
{
    dismissViewController(true);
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
    auto cell = std::dynamic_pointer_cast<SelectedPindaoTVCell>(
        tableView.dequeueReusableCell(kCellIdentifier, indexPath));
    const auto row = static_cast<size_t>(indexPath.row);
    // The row was converted to an unsigned number above, where a negative one turns into a huge
    // value. It is not used as an index until this check has passed. A missing cell or a row out
    // of range gets the base class's cell instead.
    if (!cell || indexPath.row < 0 || row >= pindaos_.size())
        return KRTableViewController::cellForRowAtIndexPath(tableView, indexPath);
    const Pindao& pindao = *pindaos_[row];
    auto& head = *cell->headImage();
    kits::setImage(head, ApiUrl::getImageUrlStrFromID(base::longLongValue(base::Json(pindao.imageId)), 100),
        gfx::Image::named("频道默认图片").value_or(gfx::Image()));
    head.setCornerRadius(7);
    head.setClipsToBounds(true);
    head.setBorderColor(ui::Color::rgb(211, 211, 211));
    cell->name()->setText(pindao.name);
    cell->setBackgroundColor(kChooserBackground);
    // The ids are compared, not the pointers: the opener may have set its own object for a channel
    // that was parsed anew for this list.
    const bool chosen = selectedPindao_ && selectedPindao_->pindaoId == pindao.pindaoId;
    // None is set explicitly, since a reused cell would otherwise keep the check mark of the row
    // it showed before.
    cell->setAccessoryType(
        chosen ? ui::TableViewCellAccessoryType::Checkmark : ui::TableViewCellAccessoryType::None);
    return cell;
}

void SelectedPindaoTVC::didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= static_cast<long>(pindaos_.size()))
        return;
    // The choice is stored and shown before the delegate is looked at. Without a delegate that
    // takes the call, the screen stays open with the mark on the new row.
    setSelectedPindao(pindaos_[static_cast<size_t>(indexPath.row)]);
    auto delegate = delegate_.lock();
    if (!delegate || !delegate->respondsToSelectedPindaoTVCSelectedPindao())
        return;
    // The chooser may be all that holds itself once popped.
    auto self = sharedController();
    // The delegate hears of the choice while the chooser is still on the navigation stack; popping
    // comes last.
    delegate->selectedPindaoTVC(*this, selectedPindao_);
    if (auto navigation = navigationController())
        navigation->popViewController(true);
}
