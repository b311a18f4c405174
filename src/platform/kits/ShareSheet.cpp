/*
 * Puts a share in front of the member as an action sheet or a text editor, or sends it with
 * neither, and reports one outcome to the caller. A picked service, a sent editor and a direct
 * share all meet in picked, which takes the scripted answer, remembers the content and options,
 * records the call and calls the result. Cancelling, or having no screen to show on, skips picked,
 * so a scripted answer stays for the next share and the last share is unchanged. The sheet, the
 * editor and the tip are held weakly: the screens that show them keep them alive.
 */
#include "kits/ShareSheet.h"

#include "base/Localized.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "ui/Application.h"
#include "ui/BarButtonItem.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TextView.h"
#include "ui/Window.h"

namespace kits {

namespace {

// Follows the chain of presented controllers from the root to its end, because a new sheet has to
// be presented from the controller that is not already presenting one. Null without a window or a
// root.
std::shared_ptr<ui::ViewController> topScreenOf(const std::shared_ptr<ui::Window>& window)
{
    auto screen = window ? window->rootViewController() : nullptr;
    while (screen && screen->presentedViewController())
        screen = screen->presentedViewController();
    return screen;
}

std::shared_ptr<ui::ViewController> topScreen(const std::shared_ptr<ui::View>& anchor)
{
    return topScreenOf(anchor ? anchor->window() : nullptr);
}

// The editor of one share: the text the member may change under the service's navigation bar.
class ShareEditor : public ui::ViewController {
public:
    explicit ShareEditor(std::string text)
        : text_(std::move(text))
    {
    }

    void viewDidLoad() override
    {
        view()->setBackgroundColor(ui::Color::white(1));
        textView_ = std::make_shared<ui::TextView>();
        textView_->setText(text_);
        textView_->setFrame({10, 74, ui::Screen::main().size().width - 20, 180});
        view()->addSubview(textView_);
    }

    // The text view exists only once the view has loaded; until then the answer is the text given
    // at construction, afterwards whatever the member has typed.
    std::string text() const { return textView_ ? textView_->text() : text_; }

private:
    std::string text_;
    std::shared_ptr<ui::TextView> textView_;
};

} // namespace

ShareSheet& ShareSheet::shared()
{
    return base::Singleton<ShareSheet>::instance();
}

std::string ShareSheet::caption(Sharing::Service service)
{
    switch (service) {
    case Sharing::Service::WeChatSession:
        return base::localizedString("微信好友");
    case Sharing::Service::WeChatTimeline:
        return base::localizedString("微信朋友圈");
    case Sharing::Service::QQ:
        return "QQ";
    case Sharing::Service::QZone:
        return base::localizedString("QQ空间");
    case Sharing::Service::SinaWeibo:
        return base::localizedString("新浪微博");
    }
    return {};
}

// Adapts a plain result to the detailed form by dropping the error code. A null result stays null:
// wrapped, it would pass the `if (result)` checks and then throw when called.
ShareSheet::DetailedResult ShareSheet::detailed(Result result)
{
    if (!result)
        return nullptr;
    return [result = std::move(result)](Sharing::Service service, State state, const Error& error) {
        result(service, state, error.description);
    };
}

void ShareSheet::show(const std::shared_ptr<ui::View>& anchor, std::vector<Sharing::Service> services,
    ShareContent content, ShareOptions options, Result result)
{
    show(anchor, std::move(services), std::move(content), std::move(options), false,
        detailed(std::move(result)));
}

void ShareSheet::show(const std::shared_ptr<ui::View>& anchor, std::vector<Sharing::Service> services,
    ShareContent content, ShareOptions options, bool statusBarTips, DetailedResult result)
{
    // With no screen or no services the failure is posted, so the caller never hears back before
    // show has returned. The service in this answer, as in the cancel answer, is only a filler,
    // since nothing was picked.
    auto screen = topScreen(anchor);
    if (!screen || services.empty()) {
        base::post([result] {
            if (result)
                result(Sharing::Service::WeChatSession, State::Fail, Error{0, "nothing to share on"});
        });
        return;
    }
    auto sheet = ui::AlertController::make(options.title, "", ui::AlertControllerStyle::ActionSheet);
    for (Sharing::Service service : services) {
        // Each action keeps its own copy of the content, options and result, as the arguments are
        // gone by the time the member taps.
        sheet->addAction(ui::AlertAction::make(caption(service), ui::AlertActionStyle::Default,
            [this, service, content, options, statusBarTips, result](const ui::AlertAction&) {
                // Cleared before the result runs, so sheet() is already null there and a sheet
                // opened from inside the result is not forgotten afterwards.
                sheet_.reset();
                picked(service, content, options, statusBarTips, result);
            }));
    }
    sheet->addAction(ui::AlertAction::make(
        base::localizedString("取消"), ui::AlertActionStyle::Cancel, [this, result](const ui::AlertAction&) {
            sheet_.reset();
            if (result)
                result(Sharing::Service::WeChatSession, State::Cancel, Error{});
        }));
    sheet_ = sheet;
    screen->presentViewController(sheet, true);
}

void ShareSheet::picked(Sharing::Service service, const ShareContent& content, const ShareOptions& options,
    bool statusBarTips, const DetailedResult& result)
{
    // The script serves one share: it is taken and cleared before the result is called, so a
    // result that scripts the next answer keeps it. Without a script the answer is Success with
    // code 0.
    Scripted answer = scripted_.value_or(Scripted{});
    scripted_.reset();
    lastShared_ = content;
    lastOptions_ = options;
    // The picture is logged as its byte count, not its bytes; the full content stays in
    // lastShared_.
    base::Json arguments = base::Json::array({Sharing::serviceName(service), content.title, content.url,
        content.content, static_cast<int>(content.mediaType), content.imageData.size(), content.imageUrl});
    // The address may carry whatever the caller left in it: the console gets the service only.
    CallLog::record({"ShareSheet", "share", std::move(arguments)},
        std::string("share to ") + Sharing::serviceName(service));
    // The tip goes up before the result is called, so the result can already read it through
    // statusBarTip().
    if (statusBarTips)
        showStatusBarTip(answer.state);
    if (result)
        result(service, answer.state, answer.error);
}

void ShareSheet::showStatusBarTip(State state)
{
    const std::string text = state == State::Success ? base::localizedString("分享成功")
        : state == State::Fail                       ? base::localizedString("分享失败")
                                                     : std::string();
    auto window = ui::Application::shared().keyWindow();
    // Begin and Cancel have no text and end here, leaving an earlier tip to run out its own two
    // seconds.
    if (text.empty() || !window)
        return;
    if (auto earlier = statusBarTip_.lock())
        earlier->removeFromSuperview();
    auto tip = std::make_shared<ui::Label>(ui::Rect{0, 0, window->bounds().width(), 20});
    tip->setText(text);
    tip->setFont(gfx::Font::systemFont(12));
    tip->setTextColor(ui::Color::white(1));
    tip->setBackgroundColor(ui::Color::black());
    tip->setTextAlignment(gfx::TextAlignment::Center);
    window->addSubview(tip);
    statusBarTip_ = tip;
    // The timer watches this very label and not statusBarTip_. If a second tip replaces the first
    // after one second, the first timer must not take the second one down a second later.
    std::weak_ptr<ui::Label> weak = tip;
    base::RunLoop::main().after(2.0, [weak] {
        if (auto shown = weak.lock())
            shown->removeFromSuperview();
    });
}

std::string ShareSheet::statusBarTip() const
{
    auto tip = statusBarTip_.lock();
    // A label removed from the window may still be held elsewhere, so being alive is not enough:
    // it counts as shown only while it has a superview.
    return tip && tip->superview() ? tip->text() : std::string();
}

void ShareSheet::showShareView(
    Sharing::Service service, ShareContent content, ShareOptions options, Result result)
{
    auto screen = topScreenOf(ui::Application::shared().keyWindow());
    if (!screen) {
        base::post([service, result] {
            if (result)
                result(service, State::Fail, "nothing to share on");
        });
        return;
    }
    auto editor = std::make_shared<ShareEditor>(content.content);
    editor->setTitle(options.title);
    // The editor owns its bar buttons and they own this closure, so a strong pointer here would be
    // a cycle that keeps the editor alive for good.
    std::weak_ptr<ShareEditor> weak = editor;
    auto finish = [weak, service, content, options, result](bool send) {
        auto shown = weak.lock();
        // A second tap while the editor slides away changes nothing.
        if (!shown || shared().editor_.lock() != shown)
            return;
        ShareContent edited = content;
        edited.content = shown->text();
        // Clearing this first is what makes the check above turn a second tap away, and it leaves
        // the result free to open another editor.
        shared().editor_.reset();
        if (auto frame = shown->navigationController())
            frame->dismissViewController(true);
        if (send)
            shared().picked(service, edited, options, false, detailed(result));
        else if (result)
            result(service, State::Cancel, "");
    };
    editor->navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        base::localizedString("取消"), [finish](ui::BarButtonItem&) { finish(false); }));
    editor->navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        base::localizedString("发送"), [finish](ui::BarButtonItem&) { finish(true); }));
    // Called after both buttons are in place, so the call-back can restyle or replace them, and
    // before the editor is presented.
    if (options.viewOnWillDisplay)
        options.viewOnWillDisplay(*editor, service);
    editor_ = editor;
    screen->presentViewController(std::make_shared<ui::NavigationController>(editor), true);
}

void ShareSheet::shareContent(Sharing::Service service, ShareContent content, Result result)
{
    shareContent(service, std::move(content), false, detailed(std::move(result)));
}

void ShareSheet::shareContent(
    Sharing::Service service, ShareContent content, bool statusBarTips, DetailedResult result)
{
    // The share runs on a later turn of the main loop, so the scripted answer is the one set when
    // that turn comes, not at the time of this call. lastOptions() then holds default options.
    base::post([service, content = std::move(content), statusBarTips, result = std::move(result)] {
        shared().picked(service, content, ShareOptions{}, statusBarTips, result);
    });
}

} // namespace kits
