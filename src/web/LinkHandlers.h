#pragma once

#include <functional>
#include <memory>
#include <string>

namespace gfx {
class Image;
}
namespace ui {
class ViewController;
}

namespace web {

// What the link router needs of features it may not include. Each feature sets its part when it
// registers its screens; an unset handler opens nothing.
struct LinkHandlers {
    using Screen = std::shared_ptr<ui::ViewController>;

    // The wallet: asks for the currency account, then pushes its page onto `vc`'s navigation
    // controller; a refusal shows the reply's message.
    std::function<void(const std::string& currencyId, const std::string& currencyType, const Screen& vc)>
        toQMDetail;
    // The wallet: pushes the points page of a currency onto `vc`'s navigation controller.
    std::function<void(const Screen& vc, const std::string& currencyId, const std::string& currencyType)>
        toIntegraDetail;
    // The music streamer: the FM channel whose list it plays, set before that channel's home opens.
    std::function<void(const std::string& kindId)> musicChannel;
    // The post page: the one-line comment box over a screenshot of a community-site page opened from
    // a post; its toasts show on `vc`.
    std::function<void(const Screen& vc, const std::string& postId, const gfx::Image& screenshot)>
        showReplyView;

    static LinkHandlers& shared();
};

} // namespace web
