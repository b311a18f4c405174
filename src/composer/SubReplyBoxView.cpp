#include "composer/public/SubReplyBoxView.h"

#include "composer/public/KRVFaceImage.h"

#include "base/JsonValue.h"
#include "ui/Keyboard.h"
#include "ui/Screen.h"

#include <algorithm>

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
        faces->delegate = std::static_pointer_cast<SubReplyBoxView>(sharedView());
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
    if (!contentTV_)
        return;
    const std::string& current = contentTV_->text();
    const size_t caret = contentTV_->selectedRange().location;
    const size_t at = base::utf8OffsetForUtf16(current, caret);
    contentTV_->setText(current.substr(0, at) + text + current.substr(at));
    contentTV_->setSelectedRange({caret + base::utf16Length(text), 0});
}

void SubReplyBoxView::faceScrollViewSelectedFaceName(KRVFaceScrollView&, const std::string& faceName)
{
    const std::string faceId = "[" + faceName.substr(0, faceName.find('.')) + "]";
    if (auto word = KRVFaceImage::faceTextByFaceId(faceId))
        inputToInputTV(*word);
}

void SubReplyBoxView::faceScrollViewSelectedDeleteButton(KRVFaceScrollView&, ui::Button&)
{
    if (contentTV_)
        contentTV_->deleteBackward();
}

double SubReplyBoxView::topOverKeyboard(const ui::View& host, const ui::Rect& keyboard) const
{
    // From the host's height rather than where it is on screen now: a host still sliding in (a
    // presented screen) ends with its bottom on the screen's.
    return host.bounds().height() - keyboard.height() - frame().height();
}

void SubReplyBoxView::keyboardWillShow(const base::Notification& notification)
{
    auto host = superview();
    if (!host)
        return;
    host->bringSubviewToFront(sharedView());
    const ui::Rect keyboard
        = ui::Keyboard::frameFromUserInfo(notification.userInfo, ui::Keyboard::kFrameEndKey);
    const double duration = base::doubleValue(notification.userInfo, ui::Keyboard::kDurationKey);
    const unsigned curve
        = static_cast<unsigned>(base::longLongValue(notification.userInfo, ui::Keyboard::kCurveKey));
    const double top = topOverKeyboard(*host, keyboard);
    const std::weak_ptr<ui::View> weak = sharedView();
    ui::View::animate(duration, 0, curve << 16, [weak, top] {
        if (auto bar = weak.lock()) {
            ui::Rect moved = bar->frame();
            moved.origin.y = top;
            bar->setFrame(moved);
        }
    });
}

void SubReplyBoxView::didMoveToWindow()
{
    KRKeyboardToolView::didMoveToWindow();
    // A host that opens the keyboard before it is on screen: the bar moved in the host's own
    // coordinates then, so it is put on the keyboard again now that the host has its place.
    auto host = superview();
    if (!host || !window() || !contentTV_ || !contentTV_->isFirstResponder()
        || !ui::Keyboard::shared().isVisible())
        return;
    ui::Rect moved = frame();
    moved.origin.y = topOverKeyboard(*host, ui::Keyboard::shared().frame());
    setFrame(moved);
}

void SubReplyBoxView::keyboardWillHide(const base::Notification&)
{
    auto host = superview();
    if (!host)
        return;
    // Down to the bottom of the screen, or of the host when that ends above it.
    const double screenBottom = host->convertPointFrom({0, ui::Screen::main().size().height}, nullptr).y;
    ui::Rect moved = frame();
    moved.origin.y = std::min(screenBottom, host->bounds().height()) - moved.height();
    setFrame(moved);
}
