#pragma once

#include "kits/KitCalls.h"
#include "kits/Sharing.h"

#include "ui/AlertController.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/ViewController.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kits {

// What one share carries to a service. An empty text is a value the caller left out.
struct ShareContent {
    enum class MediaType { Image = 1, Link = 2 };
    std::string content;
    std::string defaultContent;
    // The picture attachment's bytes, empty for none, with its file name and type ("share.jpg", "jpg").
    std::string imageData;
    std::string imageName;
    std::string imageType;
    // A picture by its address instead of bytes: the service fetches it when it shares; empty for none.
    std::string imageUrl;
    std::string title;
    std::string url;
    std::string description;
    MediaType mediaType = MediaType::Link;
};

struct ShareOptions {
    std::string title;
    bool autoAuth = true;
    bool allowCallback = true;
    int authViewStyle = 0;
    // Empty: the client's default one-key list.
    std::vector<Sharing::Service> oneKeyShareList;
    bool qqButtonHidden = false;
    bool wxSessionButtonHidden = false;
    bool wxTimelineButtonHidden = false;
    bool autoEditorKeyboard = true;
    // The share view's delegate: styles the editor (its navigation item) before it shows.
    std::function<void(ui::ViewController& editor, Sharing::Service service)> viewOnWillDisplay;
};

// The sharing client's share sheet: the member picks one of the services and the content goes there.
// Here the sheet is our own action sheet; a picked service gets the share (kept in the call log)
// and answers with the scripted result, success when none is scripted.
class ShareSheet {
public:
    enum class State { Begin = 0, Success = 1, Fail = 2, Cancel = 3 };
    using Result = std::function<void(Sharing::Service service, State state, const std::string& error)>;
    // A failure as a service reports it: its code (0 when it gave none) and its description.
    struct Error {
        long code = 0;
        std::string description;
    };
    using DetailedResult = std::function<void(Sharing::Service service, State state, const Error& error)>;
    // A failed share that the member may fix in the service's own app (not installed, not logged in).
    static constexpr long kErrorClientUnavailable = -22003;

    static ShareSheet& shared();

    // Shows the sheet over the screen that holds `anchor`; nothing shows (and the result says Fail)
    // when the anchor is on no window. The result comes once, on the main loop.
    void show(const std::shared_ptr<ui::View>& anchor, std::vector<Sharing::Service> services,
        ShareContent content, ShareOptions options, Result result);
    // As show, with the failure's code; `statusBarTips` tells the outcome in the status bar too.
    void show(const std::shared_ptr<ui::View>& anchor, std::vector<Sharing::Service> services,
        ShareContent content, ShareOptions options, bool statusBarTips, DetailedResult result);

    // Shares straight to one service, without the sheet (the one-tap share buttons). The result
    // comes once, on the main loop, like a service's answer.
    void shareContent(Sharing::Service service, ShareContent content, Result result);
    void shareContent(
        Sharing::Service service, ShareContent content, bool statusBarTips, DetailedResult result);

    // The editor of one service: the member reads (and may change) the text, then sends or cancels.
    // Shown over the key window's top screen; without one the result says Fail. The result comes
    // once, on the main loop.
    void showShareView(Sharing::Service service, ShareContent content, ShareOptions options, Result result);
    // The editor on show, else null.
    std::shared_ptr<ui::ViewController> editor() const { return editor_.lock(); }

    // Tests and the tour: the answer of the next picked service.
    void scriptResult(State state, std::string error = {}, long code = 0)
    {
        scripted_ = {state, Error{code, std::move(error)}};
    }
    // The status-bar tip on show ("分享成功", "分享失败"), else empty.
    std::string statusBarTip() const;
    // The sheet on show, else null.
    std::shared_ptr<ui::AlertController> sheet() const { return sheet_.lock(); }
    // The content and options of the last share that reached a service.
    const std::optional<ShareContent>& lastShared() const { return lastShared_; }
    const std::optional<ShareOptions>& lastOptions() const { return lastOptions_; }

    std::vector<Call> calls() const { return CallLog::of("ShareSheet"); }

    // The services' captions on the sheet.
    static std::string caption(Sharing::Service service);

private:
    void picked(Sharing::Service service, const ShareContent& content, const ShareOptions& options,
        bool statusBarTips, const DetailedResult& result);
    void showStatusBarTip(State state);
    static DetailedResult detailed(Result result);

    struct Scripted {
        State state = State::Success;
        Error error;
    };
    std::weak_ptr<ui::Label> statusBarTip_;
    std::optional<Scripted> scripted_;
    std::weak_ptr<ui::AlertController> sheet_;
    std::weak_ptr<ui::ViewController> editor_;
    std::optional<ShareContent> lastShared_;
    std::optional<ShareOptions> lastOptions_;
};

} // namespace kits
