/*
 * Shows three fixed rows, user name, password and phone, and opens the page that belongs to the
 * tapped one. The values are read from the session store each time a row is built or tapped, so
 * the controller holds no copy that could go stale. Both row callbacks switch on the Row values
 * and have to be changed together.
 */
#include "me/MyProfileTableViewController.h"

#include "base/JsonValue.h"
#include "core/store/SQLDataBase.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"
#include "ui/Label.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/Routes.h"

namespace {

constexpr const char* kCell = "MyProfileCell";

} // namespace

MyProfileTableViewController::MyProfileTableViewController()
    : KRTableViewController(ui::TableViewStyle::Grouped)
{
}

void MyProfileTableViewController::viewDidLoad()
{
    navigationItem().setTitle(QLLocalizable::localizedString("个人资料"));
    // The table can only dequeue an identifier it knows, so this comes before the first row is
    // asked for. The Value1 style puts the caption on the left and the detail text on the right.
    tableView()->registerCell(kCell, [](const std::string& id) {
        return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, id);
    });
}

void MyProfileTableViewController::viewWillAppear(bool animated)
{
    KRTableViewController::viewWillAppear(animated);
    tableView()->reloadData();
}

std::shared_ptr<ui::TableViewCell> MyProfileTableViewController::cellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // The cell may have served another row, so each case sets both of its labels.
    auto cell = tableView.dequeueReusableCell(kCell, indexPath);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    const auto session = SQLDataBase::session();
    switch (indexPath.row) {
    case kNameRow:
        cell->textLabel()->setText(QLLocalizable::localizedString("用户名"));
        cell->detailTextLabel()->setText(base::stringValue(*session, "user_name"));
        break;
    case kPasswordRow:
        cell->textLabel()->setText(QLLocalizable::localizedString("密码"));
        cell->detailTextLabel()->setText(QLLocalizable::localizedString("修改密码"));
        break;
    // The phone row comes here, as the row count of 3 lets no other index through. A new Row value
    // would also land here until it gets a case of its own, in this switch and in the one for
    // taps.
    default:
        cell->textLabel()->setText(QLLocalizable::localizedString("手机号"));
        cell->detailTextLabel()->setText(base::stringValue(*session, "phone"));
        break;
    }
    return cell;
}

void MyProfileTableViewController::didSelectRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& indexPath)
{
    // Done first, so the highlight fades whichever case follows.
    tableView.deselectRow(indexPath, true);
    const auto session = SQLDataBase::session();
    auto& router = ScreenRouter::shared();
    switch (indexPath.row) {
    case kNameRow:
        router.open(routes::kUpdateName, {{"userName", base::stringValue(*session, "user_name")}},
            sharedController());
        break;
    case kPasswordRow:
        router.open(routes::kUpdatePwd, base::Json::object(), sharedController());
        break;
    default:
        // A verified phone gets only a message and the page stays where it is. The change page
        // opens while "verified" reads as false, and takes the stored number along.
        if (base::boolValue(*session, "verified"))
            BrintUtil::showMsg("你的手机号码已验证！", "提示");
        else
            router.open(routes::kSelectChangePhone, {{"phoneNumber", base::stringValue(*session, "phone")}},
                sharedController());
        break;
    }
}
