#include "composer/public/SubReplyBoxView.h"

#include "composer/replybox/ReplyBarTools.h"

#include "base/JsonValue.h"
#include "ui/Screen.h"

namespace {

gfx::Image named(const char* name)
{
    return gfx::Image::named(name).value_or(gfx::Image());
}

} // namespace

SubReplyBoxView::SubReplyBoxView(ui::Rect frame)
    : KRKeyboardToolView(frame)
{
    // A host sized after it placed the bar (a screen fitted under its navigation bar) keeps the bar
    // at the same height over its bottom, on the keyboard.
    setAutoresizingMask(ui::FlexibleTopMargin);
    initSubviews();
}

void SubReplyBoxView::initSubviews()
{
    faceBtn = ui::Button::make(ui::ButtonType::Custom, {0, 0, 40, 40});
    faceBtn->setImage(named("icons01.png"));
    faceBtn->setImage(named("icons06.png"), ui::StateSelected);
    faceBtn->addTarget(ui::TouchUpInside, [this](ui::Control&) { clickedFaceBtn(); });
    addSubview(faceBtn);

    keyboardBtn = ui::Button::make(ui::ButtonType::Custom, {frame().width() - 50, 4, 50, 32});
    keyboardBtn->setImage(named("icons06_2.png"));
    keyboardBtn->setTitle("");
    keyboardBtn->addTarget(ui::TouchUpInside, [this](ui::Control&) { keyboardBtnClick(); });
    addSubview(keyboardBtn);
}

void SubReplyBoxView::clickedFaceBtn()
{
    faceBtn->setSelected(!faceBtn->isSelected());
    if (!contentTV_)
        return;
    if (faceBtn->isSelected()) {
        // A new keyboard each time: it starts on its first page.
        auto faces = KRVFaceScrollView::make({0, 0, ui::Screen::main().size().width, KRVFaceScrollView::kHeight});
        faces->delegate = sharedAs<SubReplyBoxView>();
        contentTV_->inputView = std::move(faces);
    } else {
        contentTV_->inputView = nullptr;
    }
    contentTV_->reloadInputViews();
    contentTV_->becomeFirstResponder();
}

void SubReplyBoxView::keyboardBtnClick()
{
    faceBtn->setSelected(false);
    if (!contentTV_)
        return;
    contentTV_->inputView = nullptr;
    contentTV_->reloadInputViews();
    contentTV_->resignFirstResponder();
}

void SubReplyBoxView::inputToInputTV(const std::string& text)
{
    if (contentTV_)
        insertAtCaret(*contentTV_, text);
}

void SubReplyBoxView::faceScrollViewSelectedFaceName(KRVFaceScrollView&, const std::string& faceName)
{
    if (auto word = faceWordOfPicture(faceName))
        inputToInputTV(*word);
}

void SubReplyBoxView::faceScrollViewSelectedDeleteButton(KRVFaceScrollView&, ui::Button&)
{
    if (contentTV_)
        contentTV_->deleteBackward();
}

double SubReplyBoxView::parkedTop(const ui::View* host) const
{
    // Down to the bottom of the screen, or of the host when that ends above it.
    return host ? belowScreenIn(*host) - frame().height() : frame().y();
}
