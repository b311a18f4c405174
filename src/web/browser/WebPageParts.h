#pragma once

#include "base/Json.h"
#include "gfx/Geometry.h"
#include "gfx/Image.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

// Small pieces the web pages share.
namespace ui {
class ViewController;
class WebView;
struct WebFrame;
} // namespace ui

namespace web {

// Asks the link router about a navigation of `page` on `vc` that the document `asking` started: true
// when the router handled the address and the page must not load it.
bool routerHandles(
    const std::string& url, ui::ViewController& vc, ui::WebView& page, const ui::WebFrame& asking);

// The status bar over the screens' views.
inline constexpr double kStatusBarHeight = 20;

// The bundle image, or an empty one when the bundle has none.
gfx::Image imageNamed(const std::string& name);
// Menu items for the pop-up menus: {"title": the localized title, "image": the icon's name}.
base::Json menuItems(std::initializer_list<std::pair<const char*, const char*>> items);
// A navigation-bar button showing an image, moved by `imageInsets`; a bundle without the picture
// shows the localized `fallbackTitle` instead, so the button is still there to tap.
std::shared_ptr<ui::BarButtonItem> imageBarItem(const std::string& image, const char* fallbackTitle,
    ui::BarButtonItem::Action action, const gfx::EdgeInsets& imageInsets = {});
// The web pages' back and close images sit this much to the left in their buttons.
inline constexpr gfx::EdgeInsets kBarImageFourLeft{0, -4, 0, 4};
// The floating menu button of the web pages at `frame`. A bundle without its picture gets a round
// dark button with a "⋯" so it still shows.
std::shared_ptr<ui::Button> floatingMenuButton(const gfx::Rect& frame);
// The bar item under which the next screen's back button shows no title.
std::shared_ptr<ui::BarButtonItem> emptyBackItem();

} // namespace web
