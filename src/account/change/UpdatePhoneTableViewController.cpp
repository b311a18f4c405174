/*
 * Runs a two-row form that changes the phone: the first row takes the number, the second an SMS
 * code. The code row calls back through its delegate to getValidateCode, which requests a code for
 * the typed number. clickSave gathers both fields and updatePhone sends them with stored account
 * values. On success the stored phone is updated before the page is left and the opener's table is
 * reloaded.
 */
#include "account/change/UpdatePhoneTableViewController.h"

#include "account/AccountFlow.h"
#include "account/AccountRequests.h"
#include "account/change/UpdatePwdTableViewCell.h"
#include "base/JsonValue.h"
#include "core/app/KRAppSetting.h"
#include "core/net/ApiUrl.h"
#include "core/store/SQLDataBase.h"
#include "core/util/QLLocalizable.h"
#include "core/util/QuilTools.h"
#include "uikit/screens/Rows.h"

namespace {

// The cast is unchecked, which holds because the shared pointer comes from the very page passed
// in.
std::weak_ptr<UpdatePhoneTableViewController> weakOf(UpdatePhoneTableViewController& page)
{
    return std::static_pointer_cast<UpdatePhoneTableViewController>(page.sharedController());
}

} // namespace

UpdatePhoneTableViewController::UpdatePhoneTableViewController(
    std::string phone, std::weak_ptr<ui::TableView> openerTable)
    : phone_(std::move(phone))
    , openerTable_(std::move(openerTable))
{
}

void UpdatePhoneTableViewController::viewDidLoad()
{
    auto table = tableView();
    table->registerClass<UpdatePwdTableViewCell>(UpdatePwdTableViewCell::kReuseIdentifier);
    table->registerClass<UpdateValidTableViewCell>(UpdateValidTableViewCell::kReuseIdentifier);
    // Read once at load, so a setting changed while the page is open does not show or hide the
    // code row.
    isOpenValidateCode_ = KRAppSetting::standardSetting()->isOpenValidateCode;
}

std::shared_ptr<ui::TableViewCell> UpdatePhoneTableViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    if (indexPath.row == 0) {
        auto cell
            = dequeue<UpdatePwdTableViewCell>(tableView, UpdatePwdTableViewCell::kReuseIdentifier, indexPath);
        cell->initUpdatePwdCell("change_phone_ico.png", phone_);
        return cell;
    }
    auto cell
        = dequeue<UpdateValidTableViewCell>(tableView, UpdateValidTableViewCell::kReuseIdentifier, indexPath);
    // The table holds the cell and the page holds the table, so the link back to the page is weak
    // to avoid an ownership cycle.
    cell->delegate = weakOf(*this);
    // Set in both directions because a reused cell may carry the state of an earlier use. A hidden
    // cell still counts as a row, so the table keeps two rows either way.
    cell->setHidden(!isOpenValidateCode_);
    return cell;
}

// Looks the field up anew on each call instead of caching it, as the table may swap cells. The
// result is null when the row has no cell, and callers check for that.
std::shared_ptr<ui::TextField> UpdatePhoneTableViewController::phoneField()
{
    return UpdatePwdTableViewCell::fieldAt(*tableView(), {0, 0});
}

std::shared_ptr<ui::TextField> UpdatePhoneTableViewController::codeField()
{
    // Index path {0, 1} is the second row, whose cell type has its own field tag, so the default
    // tag is not used.
    return UpdatePwdTableViewCell::fieldAt(*tableView(), {0, 1}, UpdateValidTableViewCell::kFieldTag);
}

void UpdatePhoneTableViewController::getValidateCode()
{
    auto field = phoneField();
    const std::string typed = field ? field->text() : "";
    // Just an empty field is stopped here; any other text goes on to the request, and a refusal
    // then shows the message from its result.
    if (typed.empty()) {
        AccountFlow::showNotice(QLLocalizable::localizedString("请输入正确的手机号码"));
        return;
    }
    requestAuthCode(typed);
}

void UpdatePhoneTableViewController::requestAuthCode(const std::string& typed)
{
    accountrequests::send(
        requestScope(), accountrequests::ClientSmsCode{typed}, [](const ActionResult<ActionNone>& result) {
            AccountFlow::showNotice(result.isDone()
                    ? QLLocalizable::localizedString("短信请求已发出请注意查收")
                    : result.message());
        });
}

void UpdatePhoneTableViewController::clickSave()
{
    auto phoneText = phoneField();
    auto codeText = codeField();
    // The code goes even from a hidden row: empty, then.
    updatePhone(phoneText ? phoneText->text() : "", codeText ? codeText->text() : "");
}

void UpdatePhoneTableViewController::updatePhone(const std::string& typed, const std::string& validaCode)
{
    const base::Json parameters = {{"phone", typed}, {"app_kind", QuilTools::getApp_kind()},
        {"phone_uid", AccountFlow::stored("phone_uid")}, {"code", validaCode},
        {"name", AccountFlow::stored("user_name")}};
    // The callback handles success and copies the typed number, so the stored phone matches what
    // was sent.
    AccountFlow::sendChange(requestScope(), accountrequests::ChangeUserInfo{parameters}, [this, typed] {
            SQLDataBase().updateValue(typed, "phone");
            phone_ = typed;
            back();
            if (auto table = openerTable_.lock())
                table->reloadData();
        });
}

void UpdatePhoneTableViewController::back()
{
    AccountFlow::leave(sharedController());
}
