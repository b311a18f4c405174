/*
 * Helpers the web pages build their bars, menus and navigation checks from. The image and button
 * makers look a picture up in the bundle and fall back to an empty image or a text button when it
 * is absent, so callers need no check of their own.
 */
#include "web/browser/WebPageParts.h"

#include "web/KRHtmlToApp.h"

#include "core/util/QLLocalizable.h"

#include "ui/ViewController.h"
#include "ui/WebView.h"

namespace web {

// Passes the page on as a shared pointer, so `page` must already be owned by one; a page on the
// stack would not do.
bool routerHandles(
    const std::string& url, ui::ViewController& vc, ui::WebView& page, const ui::WebFrame& asking)
{
    return KRHtmlToApp::isSupPVRuleWithUrlStr(
        url, vc.sharedController(), std::static_pointer_cast<ui::WebView>(page.shared_from_this()), asking);
}

gfx::Image imageNamed(const std::string& name)
{
    return gfx::Image::named(name).value_or(gfx::Image());
}

base::Json menuItems(std::initializer_list<std::pair<const char*, const char*>> items)
{
    base::Json list = base::Json::array();
    // Items keep the order given. Only the title is localized; the image name goes through
    // unchanged.
    for (const auto& [title, image] : items)
        list.push_back(base::Json{{"title", localized(title)}, {"image", image}});
    return list;
}

std::shared_ptr<ui::BarButtonItem> imageBarItem(const std::string& image, const char* fallbackTitle,
    ui::BarButtonItem::Action action, const gfx::EdgeInsets& imageInsets)
{
    // The insets apply to the picture alone, so the text fallback ignores them. This branch
    // returns, so `action` is moved only once.
    if (auto picture = gfx::Image::named(image)) {
        auto item = std::make_shared<ui::BarButtonItem>(*picture, std::move(action));
        item->imageInsets = imageInsets;
        return item;
    }
    return std::make_shared<ui::BarButtonItem>(
        QLLocalizable::localizedString(fallbackTitle), std::move(action));
}

std::shared_ptr<ui::Button> floatingMenuButton(const gfx::Rect& frame)
{
    auto button = ui::Button::make(ui::ButtonType::Custom, frame);
    if (auto picture = gfx::Image::named(wire("tab_pv_更多操作.png"))) {
        button->setImage(*picture);
        return button;
    }
    button->setTitle("⋯");
    button->titleLabel()->setFont(gfx::Font::boldSystemFont(20));
    button->setTitleColor(ui::Color::white(1));
    button->setBackgroundColor(ui::Color::white(0, 0.55));
    // Half the width gives a circle only for a square frame: 40 by 40 gets a radius of 20.
    button->setCornerRadius(frame.width() / 2);
    return button;
}

std::shared_ptr<ui::BarButtonItem> emptyBackItem()
{
    return std::make_shared<ui::BarButtonItem>(std::string(), ui::BarButtonItem::Action());
}

} // namespace web
