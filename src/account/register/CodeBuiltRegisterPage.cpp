/*
 * Lays out a registration form in code and connects its controls to the checks and requests
 * inherited from the base class. The constructor's flag decides whether a code row and its button
 * exist, so one layout serves both kinds of page. A concrete page supplies isOkInput(), and the
 * register button goes on to registerWith() only when that agrees. Editing a field slides the
 * whole view up; touching the page brings it back.
 */
#include "account/register/CodeBuiltRegisterPage.h"

#include "core/util/QLLocalizable.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "uikit/support/Tint.h"

namespace {

// Where the page stands while a field is edited.
constexpr double kEditingY = -150;

} // namespace

void CodeBuiltRegisterPage::push(
    const std::shared_ptr<CodeBuiltRegisterPage>& page, const std::shared_ptr<ui::ViewController>& controller)
{
    // Without a controller, or with one outside a navigation controller, there is nowhere to push:
    // the call does nothing and the page is dropped.
    auto navigation = controller ? controller->navigationController() : nullptr;
    if (!navigation)
        return;
    // Set before the push so that the bottom bar already leaves with the transition.
    page->hidesBottomBarWhenPushed = true;
    navigation->setNavigationBarHidden(true, true);
    navigation->pushViewController(page, true);
}

std::shared_ptr<ui::ViewController> CodeBuiltRegisterPage::flow(
    const std::shared_ptr<CodeBuiltRegisterPage>& page)
{
    auto navigation = std::make_shared<ui::NavigationController>(page);
    navigation->setNavigationBarHidden(true, false);
    return navigation;
}

void CodeBuiltRegisterPage::viewDidLoad()
{
    view()->setBackgroundColor(ui::Color::rgb(255, 255, 255));
    initSubView();
}

void CodeBuiltRegisterPage::initSubView()
{
    const auto weak = weakAs<CodeBuiltRegisterPage>();
    const gfx::Size screen = ui::Screen::main().size();
    const double W = screen.width;
    const double H = screen.height;
    auto page = view();

    auto icon
        = AccountFlow::addPageHead(*page, {{22.5, 35, 16, 16}, "login_close_button", {}, 130, 100}, [weak] {
              if (auto page = weak.lock())
                  page->closePageBtn();
          });

    // Makes one full-width row, 40 points high, at the given y. Setting the page as the field's
    // delegate is what makes the view slide up when editing begins.
    auto row = [&](double y, const std::string& placeholder) {
        auto cell = std::make_shared<LoginViewCell>(ui::Rect{0, y, W, 40});
        cell->setPlaceHodler(placeholder);
        cell->inputTextField()->setDelegate(weak);
        page->addSubview(cell);
        return cell;
    };
    phoneViewCell_ = row(icon->frame().maxY() + 44, localized("请出入手机号！"));
    phoneViewCell_->inputTextField()->keyboardType = ui::KeyboardType::NumberPad;
    // The inherited field pointers share the rows' own inputs. The checks in the concrete pages
    // read these pointers, so each row that is built must set its own.
    phoneField_ = phoneViewCell_->inputTextField();
    // Carries the bottom edge of the last row, so the nickname row closes up when there is no code
    // row. With the phone row ending at 200, the code row takes 208 to 248 and the nickname starts
    // at 256; without it the nickname starts at 208.
    double previousBottom = phoneViewCell_->frame().maxY();
    if (withCode_) {
        // The button becomes a subview of the phone row, so its frame is in that row's
        // coordinates: y 0 is the row's top, not the page's.
        codeButton_ = ui::Button::make(ui::ButtonType::Custom,
            AccountFlow::captionedFrame(localized("验证码"), gfx::Font::systemFont(12), W - 57.5, 0, 50, 24));
        codeButton_->setCornerRadius(2);
        codeButton_->setTitle(localized("验证码"));
        codeButton_->titleLabel()->setFont(gfx::Font::systemFont(12));
        codeButton_->setTitleColor(ui::Color::rgb(255, 255, 255));
        codeButton_->setBackgroundColor(ui::Color::rgb(252, 102, 32));
        codeButton_->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
            if (auto page = weak.lock())
                page->clickCodeBtn();
        });
        phoneViewCell_->addSubview(codeButton_);

        codeViewCell_ = row(previousBottom + 8, localized("请输入验证码！"));
        codeViewCell_->inputTextField()->keyboardType = ui::KeyboardType::NumberPad;
        codeField_ = codeViewCell_->inputTextField();
        previousBottom = codeViewCell_->frame().maxY();
    }
    nickNameViewCell_ = row(previousBottom + 8, localized("请输入昵称！"));
    nameField_ = nickNameViewCell_->inputTextField();
    passViewCell_ = row(nickNameViewCell_->frame().maxY() + 8, localized("请设置6位以上的密码"));
    passViewCell_->setIsPwd(true);
    passwordField_ = passViewCell_->inputTextField();

    registBtn_
        = ui::Button::make(ui::ButtonType::Custom, {37.5, passViewCell_->frame().maxY() + 33, W - 75, 40});
    registBtn_->setCornerRadius(4);
    registBtn_->setTitle(localized("注册"));
    registBtn_->titleLabel()->setFont(gfx::Font::systemFont(14));
    registBtn_->setTitleColor(ui::Color::rgb(255, 255, 255));
    registBtn_->setBackgroundColor(Tint::themeColorOrDefault());
    registBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control& sender) {
        if (auto page = weak.lock())
            page->clickRegsBtn(std::static_pointer_cast<ui::Button>(sender.shared_from_this()));
    });
    page->addSubview(registBtn_);

    // Placed from the bottom of the screen rather than below the rows: its 30 points end 13 above
    // the lower edge, and subtracting 100 centres its width of 200.
    auto toLogin = ui::Button::make(ui::ButtonType::Custom, {W / 2 - 100, H - 28 - 15, 200, 30});
    toLogin->setTitle(localized("已有账号？马上登录>>"));
    toLogin->titleLabel()->setFont(gfx::Font::systemFont(14));
    toLogin->setTitleColor(ui::Color::rgb(183, 183, 183));
    toLogin->addTarget(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto page = weak.lock())
            page->back();
    });
    page->addSubview(toLogin);
}

void CodeBuiltRegisterPage::clickRegsBtn(const std::shared_ptr<ui::Button>& button)
{
    if (isOkInput())
        registerWith(button);
}

void CodeBuiltRegisterPage::clickCodeBtn()
{
    // Only opens the confirmation; the page passes itself weakly as the receiver of the answer,
    // and no code is requested here.
    if (phoneLongEnough())
        AccountFlow::confirmSendingCode(phoneField_->text(), weakAs<CodeBuiltRegisterPage>());
}

void CodeBuiltRegisterPage::closePageBtn()
{
    AccountFlow::leave(sharedController());
}

void CodeBuiltRegisterPage::back()
{
    AccountFlow::leave(sharedController());
}

bool CodeBuiltRegisterPage::textFieldShouldBeginEditing(ui::TextField&)
{
    // The offset is a fixed position, not a step, so going from one field straight to another does
    // not push the page further up.
    AccountFlow::moveView(view(), kEditingY);
    return true;
}

void CodeBuiltRegisterPage::touchesBegan(const ui::Touch&)
{
    // Undoes the slide of textFieldShouldBeginEditing(); closing the keyboard alone would leave
    // the page raised.
    AccountFlow::moveView(view(), 0);
    view()->endEditing(true);
}
