/*
 * Shows a post handed over by a composer as one scrolling page: title, text, place and up to three
 * pictures. The setters may run before or after the view loads: they store the value and, once the
 * views exist, call showPost, which copies the stored values into the views and asks for layout.
 * viewWillLayoutSubviews then stacks whatever is not empty from top to bottom and sizes the scroll
 * area to match.
 */
#include "composer/HNPNewPostViewController.h"

#include "richtext/core/KRCoreTextRegularMatch.h"
#include "uikit/screens/FirstScreen.h"

#include "gfx/Font.h"
#include "ui/Screen.h"

#include <algorithm>

namespace {

constexpr double kPaidStepMargin = 15;
constexpr double kPaidStepPreviewSide = 60;
constexpr double kPaidStepPreviewGap = 10;
const ui::Color kPaidStepInk = ui::Color::rgb(50, 50, 50);
const ui::Color kPaidStepGrey = ui::Color::rgb(120, 120, 120);

// What a reader sees of the post text: its words, without the picture, voice and file tags (and the
// line breaks that only set them apart at the end).
std::string paidStepWords(const std::string& content)
{
    std::string words;
    for (const auto& element : KRCoreTextRegularMatch::arrayFromString(content))
        if (element->kind == KRCoreTextRegularMatch::Text)
            words += element->string;
    // Trims only the end: "a\n\nb \n" becomes "a\n\nb". A text of nothing but breaks becomes
    // empty, and the layout then hides its label.
    while (!words.empty() && (words.back() == '\n' || words.back() == ' '))
        words.pop_back();
    return words;
}

std::shared_ptr<ui::Label> paidStepLabel(double size, const ui::Color& color, int lines)
{
    auto label = std::make_shared<ui::Label>();
    label->setFont(gfx::Font::systemFont(size));
    label->setTextColor(color);
    label->setNumberOfLines(lines);
    return label;
}

} // namespace

void HNPNewPostViewController::setTitleStr(std::string title)
{
    titleStr_ = std::move(title);
    // Before loading, the labels are still null and showPost would dereference them. Early values
    // are not lost, because viewDidLoad ends with showPost.
    if (isViewLoaded())
        showPost();
}

void HNPNewPostViewController::setContent(std::string content)
{
    content_ = std::move(content);
    if (isViewLoaded())
        showPost();
}

void HNPNewPostViewController::setAddr(std::string place)
{
    addr_ = std::move(place);
    if (isViewLoaded())
        showPost();
}

void HNPNewPostViewController::setChannelName(std::string name)
{
    channelName_ = std::move(name);
    if (isViewLoaded())
        showPost();
}

void HNPNewPostViewController::setShowImage(size_t index, std::shared_ptr<WaitUploadImage> image)
{
    // The index is not checked here; the public setters pass 0, 1 or 2, which fits the array of
    // three.
    showImages_[index] = std::move(image);
    if (isViewLoaded())
        showPost();
}

void HNPNewPostViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::setBackItem(
        *this, [](ui::ViewController& screen) { static_cast<HNPNewPostViewController&>(screen).back(); });

    channelLabel_ = std::make_shared<ui::Label>(ui::Rect{0, 0, 200, 44});
    channelLabel_->setTextAlignment(gfx::TextAlignment::Center);
    channelLabel_->setFont(gfx::Font::systemFont(ui::Screen::main().size().width > 400 ? 18 : 17));
    channelLabel_->setTextColor(kPaidStepInk);

    scrollView_ = std::make_shared<ui::ScrollView>();
    view()->addSubview(scrollView_);
    titleLabel_ = paidStepLabel(17, kPaidStepInk, 2);
    titleLabel_->setFont(gfx::Font::boldSystemFont(17));
    contentLabel_ = paidStepLabel(14, kPaidStepGrey, 8);
    addrLabel_ = paidStepLabel(13, kPaidStepGrey, 1);
    for (const auto& label : {titleLabel_, contentLabel_, addrLabel_})
        scrollView_->addSubview(label);
    for (auto& preview : previewViews_) {
        preview = std::make_shared<ui::ImageView>();
        preview->setContentMode(ui::ContentMode::ScaleAspectFill);
        preview->setClipsToBounds(true);
        scrollView_->addSubview(preview);
    }
    showPost();
}

void HNPNewPostViewController::showPost()
{
    channelLabel_->setText(channelName_);
    // An empty name takes the label out of the bar instead of leaving a blank title view there.
    navigationItem().setTitleView(channelName_.empty() ? nullptr : channelLabel_);
    titleLabel_->setText(titleStr_);
    contentLabel_->setText(paidStepWords(content_));
    addrLabel_->setText(addr_);
    for (size_t i = 0; i < previewViews_.size(); ++i) {
        const auto& image = showImages_[i];
        previewViews_[i]->setImage(image ? image->smallImage : gfx::Image());
        // The hidden flag is also what the layout reads to decide which previews take up room.
        previewViews_[i]->setHidden(!image);
    }
    view()->setNeedsLayout();
}

void HNPNewPostViewController::viewWillLayoutSubviews()
{
    ui::ViewController::viewWillLayoutSubviews();
    const ui::Rect bounds = view()->bounds();
    scrollView_->setFrame(bounds);
    // Bounds narrower than both margins, such as a view not yet sized, would otherwise give a
    // negative width.
    const double width = std::max(0.0, bounds.width() - 2 * kPaidStepMargin);
    double y = kPaidStepMargin;
    // Puts one label at the running y and moves y past it. An empty label is hidden and takes
    // neither height nor gap; the flag is set afresh on each pass, so a label returns when its
    // text does.
    auto place = [&](const std::shared_ptr<ui::Label>& label, double gap) {
        label->setHidden(label->text().empty());
        if (label->isHidden())
            return;
        // The large height leaves the text free to take what it needs at this width, within the
        // label's line limit.
        const double height = label->sizeThatFits({width, 10000}).height;
        label->setFrame({kPaidStepMargin, y, width, height});
        y += height + gap;
    };
    place(titleLabel_, 10);
    place(contentLabel_, 10);
    place(addrLabel_, 10);
    // The previews in a row, in the order given, without gaps for pictures not given.
    double x = kPaidStepMargin;
    bool anyPreview = false;
    for (const auto& preview : previewViews_) {
        if (preview->isHidden())
            continue;
        preview->setFrame({x, y, kPaidStepPreviewSide, kPaidStepPreviewSide});
        // Shown previews start at x 15, 85 and 155. With only the first and third pictures given,
        // the third moves up to 85.
        x += kPaidStepPreviewSide + kPaidStepPreviewGap;
        anyPreview = true;
    }
    if (anyPreview)
        y += kPaidStepPreviewSide + kPaidStepMargin;
    scrollView_->setContentSize({bounds.width(), y});
}

void HNPNewPostViewController::back()
{
    FirstScreen::leave(*this);
}
