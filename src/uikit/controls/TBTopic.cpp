/*
 * Shows a row of pictures as an endless paged carousel. upDate pads the list with a copy of the
 * last picture in front and of the first behind, and builds one button per page. The timer and the
 * user's drags both move the offset, and scrollViewDidScroll jumps from a copy to the real page,
 * reports the page and sets the timer's next target.
 */
#include "uikit/controls/TBTopic.h"

#include "base/JsonValue.h"
#include "kits/ImageCache.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Window.h"

#include <cmath>

TBTopic::TBTopic(ui::Rect frame)
    : ui::ScrollView(frame)
{
    applySettings();
}

std::shared_ptr<TBTopic> TBTopic::make(ui::Rect frame)
{
    auto topic = std::make_shared<TBTopic>(frame);
    // The carousel is its own scroll delegate, which needs a shared owner and so cannot be set in
    // the constructor. Wrapping and page reports depend on it.
    topic->setDelegate(std::weak_ptr<ui::ScrollViewDelegate>(topic));
    return topic;
}

void TBTopic::applySettings()
{
    pagingEnabled = true;
    setScrollEnabled(true);
    showsHorizontalScrollIndicator = false;
    showsVerticalScrollIndicator = false;
    setBackgroundColor(ui::Color::rgb(255, 255, 255));
}

namespace {
// A bundle picture by name, else a picture file.
std::optional<gfx::Image> localPicture(const std::string& name)
{
    auto picture = gfx::Image::named(name);
    return picture ? picture : gfx::Image::fromFile(name);
}
} // namespace

void TBTopic::upDate()
{
    const double w = frame().width(), h = frame().height();
    // The loop walks a copy of the list, since removing a button changes the view's own.
    auto subviews = this->subviews();
    for (const auto& view : subviews)
        if (std::dynamic_pointer_cast<ui::Button>(view))
            view->removeFromSuperview();

    // Pictures A, B, C become C, A, B, C, A, and the padded list replaces `pics`; the caller
    // therefore sets the bare list before each call. Anything but an array counts as empty.
    base::Json items = pics.is_array() ? pics : base::Json::array();
    base::Json padded = base::Json::array();
    if (!items.empty()) {
        padded.push_back(items.back());
        for (const auto& item : items)
            padded.push_back(item);
        padded.push_back(items.front());
    }
    pics = padded;

    std::weak_ptr<ui::View> weak = sharedView();
    for (size_t i = 0; i < padded.size(); ++i) {
        const base::Json& item = padded[i];
        auto button = ui::Button::make(ui::ButtonType::Custom, {static_cast<double>(i) * w, 0, w, h});
        button->setBackgroundColor(ui::Color::rgb(128, 128, 128));
        button->setTag(static_cast<int>(i));
        button->addTarget(ui::TouchUpInside, [weak](ui::Control& c) {
            if (auto self = weak.lock())
                static_cast<TBTopic&>(*self).click(c.tag());
        });
        auto image = std::make_shared<ui::ImageView>(ui::Rect(0, 0, w, h));
        image->setContentMode(ui::ContentMode::ScaleAspectFill);
        image->setClipsToBounds(true);
        image->accessibilityIdentifier = base::stringValue(item, "pic");
        button->addSubview(image);
        addSubview(button);
        // An entry that is not an object keeps its grey page, so page numbers still match the
        // list.
        if (!item.is_object())
            continue;
        if (base::boolValue(item, "isLoc")) {
            if (auto picture = localPicture(base::stringValue(item, "pic")))
                image->setImage(*picture);
        } else {
            std::optional<gfx::Image> placeholder;
            if (base::has(item, "placeholderImage"))
                placeholder = localPicture(base::stringValue(item, "placeholderImage"));
            kits::setImage(*image, base::stringValue(item, "pic"), placeholder.value_or(gfx::Image()));
        }
    }
    setContentSize({w * static_cast<double>(padded.size()), h});
    setContentOffset({w, 0});
    releaseTimer();
    // Four padded pages mean at least two pictures; a single one pads to three and is not stepped
    // from here.
    if (padded.size() >= 4)
        startTimer();
}

void TBTopic::startTimer()
{
    std::weak_ptr<ui::View> weak = sharedView();
    scrollTimer = base::RunLoop::main().schedule(kInterval, true, [weak] {
        if (auto self = weak.lock())
            static_cast<TBTopic&>(*self).scrollTopic();
    });
    resumeInWindow_ = false;
}

void TBTopic::releaseTimer()
{
    scrollTimer.invalidate();
    scrollTimer = base::Timer();
}

void TBTopic::didMoveToWindow()
{
    // Off screen the carousel stops stepping; back on screen it goes on where it was.
    if (!window()) {
        // Only a carousel with a live timer is marked to resume, so one that was standing still
        // does not start on its return.
        if (scrollTimer.isValid()) {
            releaseTimer();
            resumeInWindow_ = true;
        }
    } else if (resumeInWindow_) {
        startTimer();
    }
}

void TBTopic::click(int tag)
{
    // The tag indexes the padded list, so a tap on an edge copy reports the same item as the real
    // page. The range check covers a list replaced since the buttons were built.
    auto d = TBdelegate.lock();
    if (d && tag >= 0 && static_cast<size_t>(tag) < pics.size())
        d->didClick(pics[static_cast<size_t>(tag)]);
}

void TBTopic::scrollTopic()
{
    const double w = frame().width();
    const int pages = static_cast<int>(pics.size());
    const int target = scrollTopicFlag;
    scrollTopicFlag = scrollTopicFlag > pages ? 1 : scrollTopicFlag + 1;
    // The scroll call-backs set the flag again from the page reached.
    setContentOffset({target * w, 0}, true);
}

void TBTopic::scrollViewDidScroll(ui::ScrollView&)
{
    const double w = frame().width();
    // The width is a divisor below, so a carousel without one has no page to work out.
    if (w <= 0)
        return;
    const int pages = static_cast<int>(pics.size());
    double x = contentOffset().x;
    // Reaching exactly one page width, the first real page, switches the wrapping on.
    if (x == w)
        flag = true;
    if (flag) {
        // With three pictures 320 wide there are five pages: offset 0 shows the copy of the last
        // and jumps to 960, while 1280 shows the copy of the first and jumps to 320.
        if (x <= 0)
            setContentOffset({(pages - 2) * w, 0});
        else if (x >= w * (pages - 1))
            setContentOffset({w, 0});
    }
    // Read again because the jump above may have moved the offset. At 640 of 320-point pages this
    // gives 640 / 320 - 1 = 1, the second picture, and the next padded page to step to is 1 + 2 =
    // 3.
    x = contentOffset().x;
    currentPage = static_cast<int>(std::trunc(x / w - 1));
    if (auto d = TBdelegate.lock())
        d->currentPage(currentPage, static_cast<unsigned>(std::max(pages - 2, 0)));
    scrollTopicFlag = currentPage + 2;
}

void TBTopic::scrollViewWillBeginDragging(ui::ScrollView&)
{
    // The timer must not pull the page away under the finger. Clearing the resume mark also keeps
    // a return to the window from starting it during the drag.
    releaseTimer();
    resumeInWindow_ = false;
}

void TBTopic::scrollViewDidEndDragging(ui::ScrollView&, bool)
{
    // A fresh timer gives the page the user chose a full interval before the next step.
    startTimer();
}
