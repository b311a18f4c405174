/*
 * Builds one input row from a text field, a line and an icon that takes up no room until
 * setHeadImage gives it a frame. The setters adjust these same subviews, so they can be called
 * after the row is on a page.
 */
#include "account/login/LoginViewCell.h"

#include "ui/Screen.h"

namespace {

double screenWidth()
{
    return ui::Screen::main().size().width;
}

} // namespace

LoginViewCell::LoginViewCell(ui::Rect frame)
    : ui::View(frame)
{
    const double width = screenWidth();
    headImage_ = std::make_shared<ui::ImageView>();
    addSubview(headImage_);

    inputTextField_ = std::make_shared<ui::TextField>(ui::Rect{63, 12, width - 135, 32});
    inputTextField_->setTag(kFieldTag);
    inputTextField_->setFont(gfx::Font::systemFont(13));
    // A longer translation of the hint ("Choose a password of 6 or more characters") shrinks a little.
    inputTextField_->placeholderMinimumScale = 0.8;
    addSubview(inputTextField_);

    linelabel_ = std::make_shared<ui::Label>(ui::Rect{57.5, 51, width - 115, 0.5});
    linelabel_->setBackgroundColor(ui::Color::rgb(200, 200, 200));
    addSubview(linelabel_);
}

void LoginViewCell::setHeadImage(const gfx::Image& image)
{
    headImage_->setFrame({63, 17, 20, 20});
    headImage_->setImage(image);
    // The width stays as built, so the whole field shifts by 30 points: on a 320-point screen it
    // goes from 63–248 to 93–278.
    inputTextField_->setFrame({headImage_->frame().maxX() + 10, 12, screenWidth() - 135, 32});
}

void LoginViewCell::setPlaceHodler(const std::string& text)
{
    inputTextField_->setPlaceholder(text);
    // Set apart from the text, which carries no colour of its own.
    inputTextField_->placeholderColor = ui::Color::rgb(183, 183, 183);
}

void LoginViewCell::setIsPwd(bool isPwd)
{
    inputTextField_->secureTextEntry = isPwd;
    linelabel_->setHidden(true);
}
