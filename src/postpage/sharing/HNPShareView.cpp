/*
 * Builds a small panel of share buttons, lays it over a dimming button on the key window and hands
 * the chosen service to the sharing client. A tap leads from the button's x position to a service
 * number, then to a picture load and the client's editor, while the panel itself is taken down at
 * once. What the later steps need is therefore copied into their callbacks, and the delegate is
 * held weakly. The texts, address and post are read at the tap, so they must be set before it.
 */
#include "postpage/sharing/HNPShareView.h"

#include "postpage/sharing/ShareContent.h"

#include "core/util/QLLocalizable.h"

#include "base/Bundle.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "kits/ShareSheet.h"
#include "kits/Sharing.h"
#include "ui/Application.h"
#include "ui/Label.h"
#include "ui/Screen.h"
#include "ui/Window.h"

namespace {

// The right edge of each button's pick zone: the button's x plus 5.
constexpr double kPickLimit[] = {28.46, 90.32, 152.18, 214.04};

// Without the drawn artwork a button still says where it shares to.
struct Fallback {
    const char* caption;
    ui::Color colour;
};
const Fallback kFallback[] = {
    {textKey("微信"), ui::Color::rgb(7, 193, 96)},
    {textKey("朋友圈"), ui::Color::rgb(45, 170, 90)},
    {textKey("QQ"), ui::Color::rgb(18, 150, 219)},
    {textKey("微博"), ui::Color::rgb(230, 22, 45)},
};

} // namespace

// The constructor only passes the frame on, so a panel built without make() has no caption, line
// or buttons.
std::shared_ptr<HNPShareView> HNPShareView::make(ui::Rect frame)
{
    auto view = std::make_shared<HNPShareView>(frame);
    view->initSubviews();
    return view;
}

HNPShareView::HNPShareView(ui::Rect frame)
    : ui::View(frame)
{
}

void HNPShareView::initSubviews()
{
    setBackgroundColor(ui::Color::white(1));
    auto caption = std::make_shared<ui::Label>(ui::Rect{20, 13.65, 300, 24});
    caption->setFont(gfx::Font::systemFont(14));
    caption->setTextColor(ui::Color::rgb(35, 35, 35));
    caption->setText(QLLocalizable::localizedString("用心写下的东西，和朋友分享一下吧！"));
    addSubview(caption);

    auto line = std::make_shared<ui::View>(ui::Rect{0, 42.66, ui::Screen::main().size().width - 46.93, 1});
    line->setBackgroundColor(ui::Color::rgb(241, 241, 241));
    addSubview(line);

    for (size_t i = 0; i < 4; ++i) {
        auto button
            = ui::Button::make(ui::ButtonType::Custom, {kButtonX[i], kButtonY, kButtonSize, kButtonSize});
        // Index 0 gets tag 1 and the picture name ending in 1. The tag plays no part in choosing
        // the service, which goes by the x position.
        button->setTag(static_cast<int>(i + 1));
        const std::string name = wire("分享") + std::to_string(i + 1);
        if (auto image = gfx::Image::named(name)) {
            button->setImage(*image, ui::StateNormal);
            button->setImage(*image, ui::StateHighlighted);
        } else {
            button->setBackgroundColor(kFallback[i].colour);
            button->setCornerRadius(kButtonSize / 2);
            button->setTitle(localized(kFallback[i].caption));
            button->setTitleColor(ui::Color::white(1));
            button->titleLabel()->setFont(gfx::Font::systemFont(10));
        }
        // The panel owns its buttons, so the callback holds a plain pointer; a shared one would
        // keep the panel alive through its own button.
        button->addTarget(
            ui::TouchUpInside, [this](ui::Control& sender) { btnClick(static_cast<ui::Button&>(sender)); });
        addSubview(button);
        buttons_[i] = std::move(button);
    }
}

void HNPShareView::show()
{
    auto window = ui::Application::shared().keyWindow();
    if (!window)
        return;
    auto background = ui::Button::make(ui::ButtonType::Custom, ui::Screen::main().bounds());
    background->setBackgroundColor(ui::Color::rgb(100, 100, 100).withAlpha(0.39));
    std::weak_ptr<HNPShareView> weak = sharedAs<HNPShareView>();
    background->addTarget(ui::TouchUpInside, [weak](ui::Control& sender) {
        if (auto self = weak.lock())
            self->bgBtnClick(static_cast<ui::Button&>(sender));
    });
    window->addSubview(background);
    background->addSubview(sharedView());
    // Only a weak reference is kept: the panel sits under this button, and owning its own
    // superview would make a cycle.
    bgBtn_ = background;
}

std::optional<long> HNPShareView::serviceForButtonX(double x)
{
    // The first limit that is not below x wins, so the order of kPickLimit matters: 85.32 is past
    // 28.46 but within 90.32 and gives service 23, while 220 is past 214.04 and gives none.
    for (size_t i = 0; i < 4; ++i) {
        if (x <= kPickLimit[i])
            return kButtonService[i];
    }
    return std::nullopt;
}

void HNPShareView::btnClick(ui::Button& button)
{
    // dismiss() can drop the last owner of the panel while this method still runs, so a local
    // reference holds it to the end.
    auto keep = sharedView();
    if (const auto service = serviceForButtonX(button.frame().x()))
        shareWithType(*service);
    // The panel closes whether or not a service was found; a share under way no longer needs it.
    dismiss();
}

void HNPShareView::bgBtnClick(ui::Button&)
{
    auto keep = sharedView();
    dismiss();
}

void HNPShareView::dismiss()
{
    if (auto background = bgBtn_.lock())
        background->removeFromSuperview();
    removeFromSuperview();
}

void HNPShareView::shareWithType(long type)
{
    // An unknown number ends here, before the title is filled in or a picture is loaded.
    const auto service = kits::Sharing::serviceFromType(type);
    if (!service)
        return;
    // The default is written into the member, so a later share from this panel uses it too.
    if (shareTitle.empty())
        shareTitle = QLLocalizable::localizedString("图片");

    kits::ShareContent content;
    content.content = shareDesc;
    content.imageName = "test22.jpg";
    content.imageType = "jpg";
    content.title = shareTitle;
    content.url = shareURL;
    content.mediaType = kits::ShareContent::MediaType::Link;

    kits::ShareOptions options;
    options.title = QLLocalizable::localizedString("分享话题");
    options.autoAuth = true;
    options.allowCallback = true;
    options.authViewStyle = 2;
    options.viewOnWillDisplay
        = [type](ui::ViewController& editor, kits::Sharing::Service) { viewOnWillDisplay(editor, type); };

    const base::Json imageId = post && !post->imageList.empty() ? base::Json(post->imageList.front())
                                                                : base::Bundle::main().infoValue("app_logo");
    // The panel is gone by the time the member sends: the outcome goes to the delegate alone.
    postpage::loadShareImage(imageId,
        [service = *service, content = std::move(content), options = std::move(options), delegate = delegate](
            std::string imageData) mutable {
            content.imageData = std::move(imageData);
            kits::ShareSheet::shared().showShareView(service, std::move(content), std::move(options),
                [delegate](kits::Sharing::Service, kits::ShareSheet::State state, const std::string& error) {
                    auto target = delegate.lock();
                    if (!target)
                        return;
                    // Other states, and a delegate that does not answer the matching call, end
                    // without a word.
                    if (state == kits::ShareSheet::State::Success && target->respondsToShowMsg())
                        target->showMsg();
                    else if (state == kits::ShareSheet::State::Fail && target->respondsToShowErrorMsg())
                        target->showErrorMsg(error);
                });
        });
}

void HNPShareView::viewOnWillDisplay(ui::ViewController& editor, long)
{
    postpage::styleShareEditor(editor);
}
