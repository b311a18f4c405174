/*
 * Builds the row of tab buttons and turns a touch on one into a click event, a selected look and a
 * change of tab. The button's tag ties these together: tag minus kFirstTag is both the place in
 * the event table and the index given to the tab bar controller, so names must come in the order
 * of the controller's screens. The selected button is only referenced weakly, as the view's
 * subviews own it.
 */
#include "shell/HNPTabBar.h"

#include "core/util/QLLocalizable.h"

#include "base/Json.h"
#include "kits/Analytics.h"

namespace {

// The icon lists may be shorter than the names; a missing icon becomes an empty image. It is
// static so the returned reference stays valid.
const gfx::Image& imageAt(const std::vector<gfx::Image>& images, size_t index)
{
    static const gfx::Image none;
    return index < images.size() ? images[index] : none;
}

} // namespace

HNPTabBar::HNPTabBar(ui::Rect frame)
    : ui::View(frame)
{
}

void HNPTabBar::updateWithNormalImageArr(const std::vector<gfx::Image>& normalImages,
    const std::vector<gfx::Image>& selectedImages, const std::vector<std::string>& nameArr,
    size_t fistPageIndex)
{
    // Set before the loop, because btnClick() for the first page reads names.size() to choose the
    // event table.
    names = nameArr;
    for (size_t i = 0; i < names.size(); ++i) {
        auto button = std::make_shared<HNPTabBarButton>();
        button->setTitle(QLLocalizable::localizedString(names[i]));
        button->setImage(imageAt(normalImages, i));
        button->setImage(imageAt(selectedImages, i), ui::StateSelected);
        // The handler captures a bare this, so it first checks that the bar still exists.
        std::weak_ptr<ui::Responder> weak = weak_from_this();
        button->addTarget(ui::TouchDown, [this, weak](ui::Control& control) {
            if (weak.lock())
                btnClick(static_cast<ui::Button&>(control));
        });
        // Counts the subviews before this button is added: in an empty bar the third gets 1212.
        // btnClick() needs the tag, so it is set first.
        button->setTag(kFirstTag + static_cast<int>(subviews().size()));
        if (i == fistPageIndex)
            btnClick(*button);
        addSubview(button);
    }
    setNeedsLayout();
}

std::string HNPTabBar::clickEventName(int tag, size_t nameCount)
{
    // With five tabs the middle one is the custom tab, which has no event of its own.
    static const char* const kFour[] = {"TO_RECOMMEND", "TO_CHANNEL", "TO_DISCOVER", "TO_ME", nullptr};
    // The same tag means different tabs: 1213 is index 3, which is "TO_ME" with four tabs and
    // "TO_DISCOVER" with five.
    static const char* const kFive[] = {"TO_RECOMMEND", "TO_CHANNEL", nullptr, "TO_DISCOVER", "TO_ME"};
    const int index = tag - kFirstTag;
    if (index < 0 || index >= 5)
        return {};
    const char* name = (nameCount == 5 ? kFive : kFour)[index];
    return name ? name : std::string();
}

void HNPTabBar::btnClick(ui::Button& button)
{
    const std::string event = clickEventName(button.tag(), names.size());
    if (!event.empty())
        kits::Analytics::shared().event("click_event", base::Json{{"name", event}});

    // Deselecting comes first, so touching the selected button again leaves it selected.
    if (auto previous = selectedBtn.lock())
        previous->setSelected(false);
    button.setSelected(true);
    selectedBtn = std::static_pointer_cast<ui::Button>(button.sharedView());
    if (auto controller = tabBarController.lock())
        controller->setSelectedIndex(static_cast<size_t>(button.tag() - kFirstTag));
}

std::vector<std::shared_ptr<HNPTabBarButton>> HNPTabBar::buttons() const
{
    std::vector<std::shared_ptr<HNPTabBarButton>> found;
    for (const auto& view : subviews()) {
        if (auto button = std::dynamic_pointer_cast<HNPTabBarButton>(view))
            found.push_back(button);
    }
    return found;
}

// Splits the width evenly: 320 points and five names give 64 each, with the third button at x =
// 128. No names means no division.
void HNPTabBar::layoutSubviews()
{
    const size_t count = names.size();
    if (count == 0)
        return;
    const ui::Rect b = bounds();
    const double width = b.width() / static_cast<double>(count);
    const auto& views = subviews();
    for (size_t i = 0; i < count && i < views.size(); ++i)
        views[i]->setFrame({width * static_cast<double>(i), 0, width, b.height()});
}
