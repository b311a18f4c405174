/*
 * Builds a small reply box in code, shows it on the key window and posts its line together with a
 * picture. The constructor only lays out views; show() connects them, so the object must already
 * be owned by a shared_ptr by then. Image, post id and opening page are expected beforehand:
 * show() and the upload read the image, the upload's completion reads the id. A reply runs from
 * clickedReplyBtn through the upload to replyPost, and the box closes once the picture has a tag.
 * This view, the dimming button and the box are siblings on the window, so closing removes all
 * three.
 */
#include "postpage/replies/KRVSuperPVReplyView.h"
#include "postpage/public/PostPageActions.h"

#include "uikit/controls/Praise.h"
#include "uikit/support/Tint.h"

#include "core/net/UploadImage.h"
#include "core/util/BrintUtil.h"
#include "core/util/QLLocalizable.h"

#include "base/JsonValue.h"

#include "ui/Application.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

constexpr double kBoxWidth = 200;
constexpr double kBoxHeight = 270;

} // namespace

KRVSuperPVReplyView::KRVSuperPVReplyView()
{
    // No shared_ptr owns the object during construction, so delegate and button targets have to
    // wait for show().
    initSubviews();
}

void KRVSuperPVReplyView::initSubviews()
{
    const ui::Size screen = ui::Screen::main().size();
    // Centred across the screen and 20 above its middle: on a 375 by 667 screen the origin is
    // (87.5, 178.5).
    view_ = std::make_shared<ui::View>(ui::Rect{
        (screen.width - kBoxWidth) / 2, screen.height / 2 - 20 - kBoxHeight / 2, kBoxWidth, kBoxHeight});
    view_->setBackgroundColor(ui::Color::white(1));
    view_->setCornerRadius(5);
    view_->setBorderWidth(0.5);
    view_->setBorderColor(ui::Color::black());
    view_->setClipsToBounds(true);

    tf_ = std::make_shared<ui::TextField>(ui::Rect{10, 10, kBoxWidth - 20, 30});
    tf_->setFont(gfx::Font::systemFont(15));
    tf_->setPlaceholder(QLLocalizable::localizedString("请输入评论内容..."));
    view_->addSubview(tf_);

    // The grey panel spans 45 to 215, which leaves the picture (50 to 210) a margin of 5 and keeps
    // clear of the buttons at 225.
    auto panel = std::make_shared<ui::View>(ui::Rect{0, 45, kBoxWidth, kBoxHeight - 100});
    panel->setBackgroundColor(ui::Color::rgb(239, 239, 239));
    view_->addSubview(panel);

    iv_ = std::make_shared<ui::ImageView>(ui::Rect{kBoxWidth / 2 - 60, 50, 120, 160});
    iv_->setContentMode(ui::ContentMode::ScaleAspectFit);
    view_->addSubview(iv_);

    auto button = [this](const char* title, double x) {
        auto made = ui::Button::make(ui::ButtonType::Custom, ui::Rect{x, kBoxHeight - 45, 80, 35});
        made->setTitle(QLLocalizable::localizedString(title));
        made->setTitleColor(ui::Color::white(1));
        made->setBackgroundColor(Tint::themeColorOrDefault());
        view_->addSubview(made);
        return made;
    };
    cancelBtn_ = button("取消", kBoxWidth - 90);
    replyBtn_ = button("回复", 10);
}

void KRVSuperPVReplyView::show()
{
    auto window = ui::Application::shared().keyWindow();
    if (!window)
        return;
    tf_->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(shared_from_this()));
    bgButton_ = ui::Button::make(ui::ButtonType::Custom, window->bounds());
    bgButton_->setBackgroundColor(ui::Color::white(0, 0.5));
    // The buttons are members of this view, so a strong capture in their targets would form a
    // cycle that never frees it.
    std::weak_ptr<ui::Responder> weak = weak_from_this();
    auto withSelf = [weak](void (KRVSuperPVReplyView::*method)()) {
        return [weak, method](ui::Control&) {
            if (auto self = std::dynamic_pointer_cast<KRVSuperPVReplyView>(weak.lock()))
                (self.get()->*method)();
        };
    };
    bgButton_->addTarget(ui::TouchDown, withSelf(&KRVSuperPVReplyView::clickedBgBtn));
    cancelBtn_->addTarget(ui::TouchUpInside, withSelf(&KRVSuperPVReplyView::clickedCancelBtn));
    // This target needs the tapped button as an argument, which the helper for methods without
    // parameters cannot pass.
    replyBtn_->addTarget(ui::TouchUpInside, [weak](ui::Control& sender) {
        if (auto self = std::dynamic_pointer_cast<KRVSuperPVReplyView>(weak.lock()))
            self->clickedReplyBtn(static_cast<ui::Button&>(sender));
    });
    // Later subviews lie on top: the box must come after the dimming button, or the button would
    // take its taps.
    window->addSubview(std::static_pointer_cast<ui::View>(shared_from_this()));
    window->addSubview(bgButton_);
    iv_->setImage(image_);
    window->addSubview(view_);
}

void KRVSuperPVReplyView::clickedCancelBtn()
{
    // The window holds the last reference: keep this alive to the end of the call.
    auto keep = shared_from_this();
    // There is no dimming button until show() has found a window.
    if (bgButton_)
        bgButton_->removeFromSuperview();
    view_->removeFromSuperview();
    removeFromSuperview();
}

void KRVSuperPVReplyView::clickedBgBtn()
{
    tf_->endEditing(true);
}

bool KRVSuperPVReplyView::textFieldShouldReturn(ui::TextField& field)
{
    field.endEditing(true);
    return true;
}

void KRVSuperPVReplyView::clickedReplyBtn(ui::Button& button)
{
    // A second tap while the upload runs would send the reply twice.
    if (uploading_)
        return;
    // Set before the upload starts, so that the completion is what clears it, on failure as well
    // as success.
    uploading_ = true;
    button.setTitle(QLLocalizable::localizedString("回复中..."));
    auto self = std::static_pointer_cast<KRVSuperPVReplyView>(shared_from_this());
    // The completion keeps the box alive: the upload's answer decides whether it closes.
    UploadImage::uploadWithImage(image_, [self](const std::optional<std::string>& tag, const auto&) {
        self->uploading_ = false;
        if (!tag) {
            self->replyBtn_->setTitle(QLLocalizable::localizedString("回复"));
            self->toast(QLLocalizable::localizedString("评论失败"));
            return;
        }
        // Text and tag are joined by a space: a line "hi" with the tag "T" is sent as "hi T".
        self->replyPost(self->tf_->text() + " " + *tag, self->postId_);
        self->clickedCancelBtn();
    });
}

void KRVSuperPVReplyView::replyPost(const std::string& content, const std::string& postId)
{
    if (content.empty()) {
        BrintUtil::showMsg(QLLocalizable::localizedString("输入内容为空!"), "");
        return;
    }
    // Held weakly, so a pending answer does not keep a closed page alive.
    std::weak_ptr<ui::ViewController> opener = delegate_;
    // The box is gone before the answer: the request lives as long as the page it was opened on.
    if (auto page = delegate_.lock())
        ActionRequest::send(page->requestScope(),
            postactions::ReplyToPost{postId, content, BrintUtil::getUdidStr()},
            [opener](const ActionResult<ActionNone>& result) {
                Praise::hudShowTextOnly(
                    QLLocalizable::localizedString(result.isDone() ? "评论成功" : "评论失败"), opener.lock());
            });
}

void KRVSuperPVReplyView::toast(const std::string& text)
{
    // While the box stays it covers the page: its window shows the toast above it.
    if (view_->superview()) {
        Praise::hudShowTextOnly(text, view_->superview());
        return;
    }
    // Reached when the box was closed while the upload still ran.
    Praise::hudShowTextOnly(text, delegate_.lock());
}
