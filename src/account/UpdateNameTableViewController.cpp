/*
 * Lets the member edit their name in a one-field table and saves it with the service. clickSave
 * reads the text from the cell and checks its length, then updateUserName sends it. Only an
 * accepted change reaches the session store and `userName`, from which the cell is filled.
 */
#include "account/UpdateNameTableViewController.h"

#include "account/AccountFlow.h"
#include "account/UpdatePwdTableViewCell.h"
#include "base/JsonValue.h"
#include "base/Utf16.h"
#include "core/net/ApiUrl.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"
#include "core/util/QuilTools.h"

UpdateNameTableViewController::UpdateNameTableViewController()
    : KRTableViewController(ui::TableViewStyle::Grouped)
{
}

void UpdateNameTableViewController::viewDidLoad()
{
    tableView()->registerClass<UpdatePwdTableViewCell>(UpdatePwdTableViewCell::kReuseIdentifier);
}

std::shared_ptr<ui::TableViewCell> UpdateNameTableViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<UpdatePwdTableViewCell>(
        tableView.dequeueReusableCell(UpdatePwdTableViewCell::kReuseIdentifier, indexPath));
    cell->initUpdatePwdCell("change_name_ico.png", userName);
    return cell;
}

void UpdateNameTableViewController::clickSave()
{
    // The typed text lives only in the cell of the first row; without a field there the name
    // counts as empty.
    auto field = UpdatePwdTableViewCell::fieldAt(*tableView(), {0, 0});
    const std::string name = field ? field->text() : "";
    // The limit is exclusive: a name of exactly kMaxNameLength UTF-16 units is already refused.
    if (base::utf16Length(name) < kMaxNameLength)
        updateUserName(name);
    else
        AccountFlow::showNotice("用户名过长");
}

void UpdateNameTableViewController::updateUserName(const std::string& name)
{
    // One copy serves both reads, so phone and "phone_uid" come from the same session.
    const base::Json session = *SQLDataBase::session();
    const base::Json parameters
        = {{"phone", base::stringValue(session, "phone")}, {"app_kind", QuilTools::getApp_kind()},
            {"phone_uid", base::stringValue(session, "phone_uid")}, {"name", name}};
    // The callback uses a bare `this`, so the request is put in the page's scope.
    requestScope().add(
        AccountFlow::send(ApiUrl::changeUserInfo(), parameters, [this, name](const base::Json& reply) {
            if (!AccountFlow::succeeded(reply)) {
                AccountFlow::showNotice(
                    base::has(reply, "msg") ? base::stringValue(reply, "msg") : "网络繁忙, 请稍后再试...");
                return;
            }
            SQLDataBase().updateValue(name, "user_name");
            // Set before the reload below, since the cells take their text from this field.
            userName = name;
            back();
            if (auto table = mtableView.lock())
                table->reloadData();
        }));
}

void UpdateNameTableViewController::back()
{
    AccountFlow::leave(sharedController());
}
