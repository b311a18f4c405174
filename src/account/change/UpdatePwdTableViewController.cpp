/*
 * Lays out three one-field sections and turns a save into a password change request. The typed
 * text stays in the cells: clickSave reads it back through field(), checks it and passes digests
 * to updatePassWold, which sends them and leaves the page from its completion callback. The
 * section number ties it all together: 0 is the old password, 1 the new one, 2 its confirmation,
 * in the cell hints, the headers and the checks alike.
 */
#include "account/change/UpdatePwdTableViewController.h"

#include "account/AccountFlow.h"
#include "account/change/UpdatePwdTableViewCell.h"
#include "base/JsonValue.h"
#include "core/crypto/MyMD5.h"
#include "core/net/ApiUrl.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "ui/Label.h"
#include "uikit/screens/Rows.h"

UpdatePwdTableViewController::UpdatePwdTableViewController()
    : KRTableViewController(ui::TableViewStyle::Grouped)
{
}

void UpdatePwdTableViewController::viewDidLoad()
{
    tableView()->registerClass<UpdatePwdTableViewCell>(UpdatePwdTableViewCell::kReuseIdentifier);
}

std::shared_ptr<ui::TableViewCell> UpdatePwdTableViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    auto cell
        = dequeue<UpdatePwdTableViewCell>(tableView, UpdatePwdTableViewCell::kReuseIdentifier, indexPath);
    // Sections 0 and 1 share the length hint and differ by their headers; section 2 has no header
    // text, so its hint has to say what it is for.
    cell->initUpdatePwdCell("change_passwrod_ico.png",
        QLLocalizable::localizedString(indexPath.section < 2 ? "6位以上密码" : "请确认新密码"), true);
    return cell;
}

std::shared_ptr<ui::View> UpdatePwdTableViewController::viewForHeaderInSection(ui::TableView&, long section)
{
    const double width = view()->bounds().width();
    auto header = std::make_shared<ui::View>(ui::Rect{0, 0, width, 30});
    // The table gives this header 6 points instead of 30, too little for a caption, so it stays an
    // empty clear gap.
    if (section == 2) {
        header->setBackgroundColor(ui::Color::clear());
        return header;
    }
    auto label = std::make_shared<ui::Label>(ui::Rect{20, 0, width - 50, 30});
    label->setTextAlignment(gfx::TextAlignment::Left);
    label->setFont(gfx::Font::systemFont(14));
    label->setTextColor(ui::Color::white(0.2));
    label->setText(QLLocalizable::localizedString(section == 0 ? "旧密码" : "新密码"));
    header->addSubview(label);
    return header;
}

std::shared_ptr<ui::TextField> UpdatePwdTableViewController::field(long section)
{
    return UpdatePwdTableViewCell::fieldAt(*tableView(), {section, 0});
}

void UpdatePwdTableViewController::clickSave()
{
    // A section without a field counts as empty text and is refused below like a field left blank.
    const std::string old = field(0) ? field(0)->text() : "";
    const std::string fresh = field(1) ? field(1)->text() : "";
    const std::string again = field(2) ? field(2)->text() : "";
    // The first failing check wins, in the order of the page. With old "a", new "" and
    // confirmation "b" the notice asks for the new password, not about a mismatch.
    const char* refusal = old.empty() ? textKey("请输入密码！")
        : fresh.empty()               ? textKey("请输入新密码！")
        : again.empty()               ? textKey("请确认新密码！")
        : again != fresh              ? textKey("输入的新密码不一致！")
                                      : nullptr;
    if (refusal) {
        AccountFlow::showNotice(QLLocalizable::localizedString(refusal));
        return;
    }
    // New digest first, old second: both are strings, so a swap would still compile.
    updatePassWold(MyMD5::md5(fresh), MyMD5::md5(old));
}

void UpdatePwdTableViewController::updatePassWold(const std::string& newDigest, const std::string& oldDigest)
{
    const base::Json parameters
        = {{"phone_uid", AccountFlow::stored("phone_uid")}, {"pwd", oldDigest}, {"new_pwd", newDigest}};
    AccountFlow::sendChange(requestScope(), accountrequests::ChangePassword{parameters}, [this] {
            AccountFlow::showNotice(QLLocalizable::localizedString("密码修改成功"));
            back();
        });
}

void UpdatePwdTableViewController::back()
{
    AccountFlow::leave(sharedController());
}
