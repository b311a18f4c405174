#pragma once

#include <memory>
#include <string>

namespace ui {
class ViewController;
}

class KRPostJumpTool {
public:
    // A community-site channel address ("bbs/", the app kind, "/channel/", an id of 2 or more
    // characters) opens that channel, its post form the post page, any other "http" address the
    // in-app browser; each is presented over `vc`. False when the address opens nothing.
    static bool intoAdPageWithUrlStr(const std::string& url, const std::shared_ptr<ui::ViewController>& vc);
};
