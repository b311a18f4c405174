/*
 * Runs a one-row form that changes the user name. The current name appears as the row's
 * placeholder, and clickSave reads the typed text, checks its length and passes it to
 * updateUserName. After a successful reply the stored name and the page's copy are updated, the
 * page is left and the opener's table is reloaded.
 */
#include "account/change/UpdateNameTableViewController.h"

#include "account/AccountFlow.h"
#include "account/AccountRequests.h"
#include "account/change/UpdatePwdTableViewCell.h"
#include "base/JsonValue.h"
#include "base/Utf16.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "uikit/screens/Rows.h"

UpdateNameTableViewController::UpdateNameTableViewController(
    std::string userName, std::weak_ptr<ui::TableView> openerTable)
    : KRTableViewController(ui::TableViewStyle::Grouped)
    , userName_(std::move(userName))
    , openerTable_(std::move(openerTable))
{
}

void UpdateNameTableViewController::viewDidLoad()
{
    // Has to happen before the table asks for its row, since cellForRowAtIndexPath dequeues by
    // this identifier.
    tableView()->registerClass<UpdatePwdTableViewCell>(UpdatePwdTableViewCell::kReuseIdentifier);
}

std::shared_ptr<ui::TableViewCell> UpdateNameTableViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell
        = dequeue<UpdatePwdTableViewCell>(tableView, UpdatePwdTableViewCell::kReuseIdentifier, indexPath);
    cell->initUpdatePwdCell("change_name_ico.png", userName_);
    return cell;
}

void UpdateNameTableViewController::clickSave()
{
    auto field = UpdatePwdTableViewCell::fieldAt(*tableView(), {0, 0});
    const std::string name = field ? field->text() : "";
    // The bound is exclusive: 14 units are sent, 15 are refused. Counting UTF-16 units means a
    // character outside the basic plane, such as most emoji, takes two.
    if (base::utf16Length(name) < kMaxNameLength)
        updateUserName(name);
    else
        AccountFlow::showNotice(localized("用户名过长"));
}

void UpdateNameTableViewController::updateUserName(const std::string& name)
{
    const base::Json session = *SQLDataBase::session();
    const accountrequests::ChangeName change{
        base::stringValue(session, "phone"), base::stringValue(session, "phone_uid"), name};
    accountrequests::send(requestScope(), change, [this, name](const ActionResult<ActionNone>& result) {
        if (!result.isDone()) {
            // A refusal tells its text; anything else, that the service is busy.
            AccountFlow::showNotice(result.outcome() == ActionOutcome::Failed
                    ? localized("网络繁忙, 请稍后再试...")
                    : result.message());
            return;
        }
        // Storing comes before the reload below, so an opener that reads the stored name while
        // rebuilding its rows finds the new one.
        SQLDataBase().updateValue(name, "user_name");
        userName_ = name;
        back();
        if (auto table = openerTable_.lock())
            table->reloadData();
    });
}

void UpdateNameTableViewController::back()
{
    AccountFlow::leave(sharedController());
}
