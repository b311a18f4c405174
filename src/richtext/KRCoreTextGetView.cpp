/*
 * Makes the views that show the elements of a post's body: text, picture, voice clip, file row and
 * link card. Each maker takes its frame from the element's `rect`, so an element has to be sized
 * and placed before its view is made. What then happens in a view, such as a tap, a text touch or
 * a card asking for new room, comes back to this object, which hands it to `delegate` if that is
 * still alive. A picture without a stored size also writes its real height into the shared element
 * once it has loaded, then asks for a refresh.
 */
#include "richtext/public/KRCoreTextGetView.h"

#include "audio/public/KRAudioPlayView.h"
#include "core/app/AttachmentType.h"
#include "core/app/KRAPPObject.h"
#include "core/net/ApiUrl.h"
#include "core/util/QLLocalizable.h"
#include "richtext/core/KRCoreTextRegularMatch.h"
#include "richtext/public/KRCoreTextGetSize.h"

#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "base/Truncate.h"
#include "gfx/Font.h"
#include "gfx/Image.h"
#include "gfx/TextMeasure.h"
#include "kits/ImageCache.h"
#include "ui/Label.h"
#include "ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace {

// The file row's button, and the room its size text and a 40-point button leave beside the name.
constexpr double kFileButtonWidth = 40;
constexpr double kFileButtonMaxWidth = 72;
// Kept between name and button for the size text: beside a 40-point button, a long name stops 90
// points before the row's right edge.
constexpr double kFileSizeRoom = 50;

ui::Color grey(int value)
{
    return ui::Color::rgb(value, value, value);
}

} // namespace

std::shared_ptr<KRRichTextView> KRCoreTextGetView::createTextViewFromCoreText(const KRCoreText& coreText,
    const gfx::Font& font, double lineSpace, const std::optional<gfx::Color>& fontColor)
{
    auto view = std::make_shared<KRRichTextView>(coreText.rect);
    view->setBackgroundColor(ui::Color::clear());
    view->setTextColor(fontColor);
    view->setText(coreText.string);
    view->accessibilityIdentifier = "written-text";
    view->setLineSpace(lineSpace);
    view->setFont(font);
    // `shared_from_this` needs this object to be held by a `shared_ptr`; on the stack it would
    // throw here.
    view->setDelegage(std::static_pointer_cast<KRRichTextViewDelegate>(shared_from_this()));
    return view;
}

long long KRCoreTextGetView::pictureIDFromCoreText(const KRCoreText& coreText)
{
    // A tag that gives no id reads as picture 0, and the request still goes out with that id.
    return KRCoreTextRegularMatch::pictureIdFromTag(coreText.string).value_or(0);
}

std::pair<int32_t, int32_t> KRCoreTextGetView::voiceFromCoreText(const KRCoreText& coreText)
{
    // Splits at the colons: "[yy:3001:12345]" becomes "[yy", "3001" and "12345]", read as {3001,
    // 12345}. The parts are views into the element's string, so they must not outlive it.
    std::vector<std::string_view> parts;
    std::string_view rest = coreText.string;
    for (size_t colon; (colon = rest.find(':')) != std::string_view::npos; rest.remove_prefix(colon + 1))
        parts.push_back(rest.substr(0, colon));
    // What follows the last colon, or the whole string if it has none.
    parts.push_back(rest);
    if (parts.size() < 3)
        return {0, 0};
    // The length's leading digits: the closing bracket is not part of the number.
    return {
        base::intValue(base::Json(std::string(parts[1]))), base::intValue(base::Json(std::string(parts[2])))};
}

std::shared_ptr<ui::View> KRCoreTextGetView::createImageViewFromCoreText(
    const std::shared_ptr<KRCoreText>& element)
{
    const KRCoreText& coreText = *element;
    auto container = std::make_shared<ui::View>(coreText.rect);
    const long long imageID = pictureIDFromCoreText(coreText);
    const gfx::Size size = coreText.rect.size;
    // Without a stored size the stamp's height says nothing: ask for as tall a picture as a row may
    // show (three times its width).
    const double asked = coreText.sizeFromPicture ? 3 * size.width : size.height;
    // Asks for a fifth more than the shown size: a row 300 wide without a stored size asks for 360
    // by 1080, one with a stored height of 200 for 360 by 240.
    const std::string url = ApiUrl::getImageUrlStrFromID(imageID,
        base::truncateToInt<int32_t>(static_cast<double>(size.width) * 1.2),
        base::truncateToInt<int32_t>(asked * 1.2), 1);

    // Leaves 4 points free above and below the picture. The mask below keeps these margins when
    // the row gets its real height later.
    auto imageView = std::make_shared<ui::ImageView>(ui::Rect{0, 4, size.width, size.height - 8});
    imageView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    imageView->setContentMode(ui::ContentMode::ScaleAspectFit);
    imageView->setClipsToBounds(true);
    imageView->setUserInteractionEnabled(true);
    imageView->setTag(static_cast<int>(imageID));
    std::weak_ptr<KRCoreTextGetView> weak = weak_from_this();
    // The handler captures the full id, since the tag is only an int, and holds this object weakly
    // so that a picture on screen does not keep it alive.
    imageView->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak, imageID](ui::GestureRecognizer& tap) {
            auto self = weak.lock();
            auto tapped = std::dynamic_pointer_cast<ui::ImageView>(tap.view());
            if (self && tapped)
                self->imageViewClicked(*tapped, imageID);
        }));
    container->addSubview(imageView);
    // Stays empty for a picture with a stored size, whose row needs no correction.
    kits::ImageCompletion arrived;
    if (coreText.sizeFromPicture) {
        // Weak, so that a slow download does not keep the element of a body no longer shown.
        std::weak_ptr<KRCoreText> weakElement = element;
        arrived = [weak, weakElement](
                      const std::optional<gfx::Image>& image, const std::optional<kits::ImageError>&, bool) {
            // After a failed load the row keeps its provisional height and its flag.
            if (!image || image->isNull())
                return;
            const gfx::Size pixels{
                static_cast<double>(image->pixelWidth()), static_cast<double>(image->pixelHeight())};
            // A picture from memory arrives while its row is being laid out: the row changes after.
            base::RunLoop::main().post([weak, weakElement, pixels] {
                auto shown = weakElement.lock();
                // Checked in the posted turn, not on arrival: by then the element may be gone, or
                // sized by another load or a new measuring.
                if (!shown || !shown->sizeFromPicture)
                    return;
                // As a picture whose size came with the post is sized.
                shown->rect.size.height
                    = KRCoreTextGetSize::pictureHeight(pixels, static_cast<float>(shown->rect.size.width));
                // Cleared before the refresh, so a second arrival changes nothing. In a row 300
                // wide, 640 by 1136 pixels have by now given a height of 532. The element keeps it
                // even if this object is gone and nobody is told.
                shown->sizeFromPicture = false;
                if (auto self = weak.lock())
                    if (auto owner = self->delegate.lock())
                        owner->coreTextGetViewShouldRefresh(*self);
            });
        };
    }
    kits::setImage(
        *imageView, url, gfx::Image::named(kPlaceholderImage).value_or(gfx::Image()), std::move(arrived));
    return container;
}

std::shared_ptr<ui::View> KRCoreTextGetView::createVoiceViewFromCoreText(const KRCoreText& coreText)
{
    // A tag with fewer than three parts gives 0 for both the id and the length.
    const auto [audioID, audioLen] = voiceFromCoreText(coreText);
    auto view = KRAudioPlayView::make(coreText.rect);
    view->setAudioID(audioID);
    view->setAudioLen(audioLen);
    return view;
}

std::shared_ptr<KRSuperPVView> KRCoreTextGetView::createSuperPVViewFromCoreText(
    const std::shared_ptr<KRCoreText>& coreText)
{
    auto view = KRSuperPVView::make(coreText->rect);
    // The card gets the shared element, not just its frame; its wish for a refresh comes back
    // through `supPVViewShouldRefresh`.
    view->coreText = coreText;
    view->delegate = std::static_pointer_cast<KRSuperPVViewDelegate>(shared_from_this());
    return view;
}

std::shared_ptr<ui::View> KRCoreTextGetView::createFileViewFromCoreText(const KRCoreText& coreText)
{
    auto container = std::make_shared<ui::View>(coreText.rect);
    const ui::Size size = coreText.rect.size;

    const std::string iconName
        = AttachmentType::AttachmentTypeWithAttachmentName(coreText.fileName).imagename;
    // An icon that can't be found becomes an empty image, and its 20 points stay reserved.
    auto icon = std::make_shared<ui::ImageView>(gfx::Image::named(iconName).value_or(gfx::Image()));
    icon->setFrame({0, (size.height - 20) / 2, 20, 20});
    icon->setCornerRadius(1);
    icon->setClipsToBounds(true);
    icon->setBackgroundColor(ui::Color::clear());
    container->addSubview(icon);

    auto button = ui::Button::make(ui::ButtonType::Custom);
    // Decided once, when the row is made: nothing here changes the word after a later download.
    const bool downloaded = KRAPPObject::shareObject().haveFileWithMD5(coreText.fileMD5) != nullptr;
    button->setTitle(QLLocalizable::localizedString(downloaded ? "查看" : "下载"), ui::StateNormal);
    // The titles of the selected and disabled states carry data, not words to show:
    // "[file:7701:2]:2M:" and the file name here, the MD5 below. `downloadBtnClick` reads the
    // selected one back, so its format is part of what the delegate receives. A button put into
    // either state would display it.
    button->setTitle(coreText.string + ":" + coreText.fileSize + ":" + coreText.fileName, ui::StateSelected);
    button->setTitle(coreText.fileMD5, ui::StateDisabled);
    button->setTitleColor(grey(35), ui::StateNormal);
    button->titleLabel()->setFont(gfx::Font::systemFont(12));
    // The button grows for a language's longer word (down to the name's room), and shrinks it past that.
    button->titleLabel()->adjustsFontSizeToFitWidth = true;
    button->titleLabel()->minimumScaleFactor = 0.75;
    const double words = std::ceil(button->titleLabel()->sizeThatFits({0, 0}).width);
    // A word 24 points wide gives the minimum of 40, one of 50 gives 58, and one of 70 stops at
    // 72, where the title's font has to shrink.
    const double buttonWidth = std::clamp(words + 8, kFileButtonWidth, kFileButtonMaxWidth);
    // A script whose line keeps deep room under its letters (Tibetan) is centred by its letters and the
    // button grows to hold them, as a word of the usual scripts sits in 20 points.
    const std::string word = button->currentTitle();
    const gfx::Font font = button->titleLabel()->font();
    const gfx::TextOptions oneLine{gfx::LineBreakMode::Clip, 1};
    const ui::Rect ink = gfx::fitText(word, font, {0, 0}, oneLine).ink;
    const double line = gfx::measureText(word, font, {0, 0}, oneLine).height;
    double buttonHeight = 20;
    // Half a point of tolerance keeps ordinary fonts at 20 points; a word with no ink has nothing
    // to centre.
    if (line > font.lineHeight() + 0.5 && !ink.isEmpty()) {
        buttonHeight = std::max(buttonHeight, std::ceil(ink.height()) + 6);
        button->setTitleEdgeInsets({2 * (line / 2 - ink.midY()), 0, 0, 0});
    }
    button->setFrame({size.width - buttonWidth, (size.height - buttonHeight) / 2, buttonWidth, buttonHeight});
    button->setCornerRadius(3);
    button->setBorderWidth(1);
    button->setBorderColor(grey(220));
    std::weak_ptr<KRCoreTextGetView> weak = weak_from_this();
    button->addTarget(ui::TouchUpInside, [weak](ui::Control& control) {
        if (auto self = weak.lock())
            self->downloadBtnClick(static_cast<ui::Button&>(control));
    });

    auto name = std::make_shared<ui::Label>();
    name->setFont(gfx::Font::systemFont(12));
    name->setTextColor(grey(50));
    name->setTextAlignment(gfx::TextAlignment::Left);
    name->setText(coreText.fileName);
    name->accessibilityIdentifier = "attachment-name";
    name->setLineBreakMode(gfx::LineBreakMode::TruncateMiddle);
    name->sizeToFit();
    const double nameX = icon->frame().maxX() + 7;
    // In a row 300 wide with a 40-point button the name starts at 27 and gets at most 183 points;
    // a shorter one keeps its own width. The lower bound of 0 prevents a negative width in a very
    // narrow row.
    const double nameWidth
        = std::max(0.0, std::min(name->frame().width(), size.width - (kFileSizeRoom + buttonWidth) - nameX));
    name->setFrame({nameX, (size.height - name->frame().height()) / 2, nameWidth, name->frame().height()});
    container->addSubview(name);

    auto fileSize = std::make_shared<ui::Label>();
    fileSize->setFont(gfx::Font::systemFont(10));
    fileSize->setTextColor(grey(170));
    fileSize->setText(" (" + coreText.fileSize + ")");
    fileSize->setTextAlignment(gfx::TextAlignment::Left);
    fileSize->setLineBreakMode(gfx::LineBreakMode::TruncateMiddle);
    fileSize->sizeToFit();
    const double sizeHeight = fileSize->frame().height();
    // Follows the name directly and shares its bottom edge, so the name's frame must be final by
    // now.
    fileSize->setFrame(
        {name->frame().maxX(), name->frame().maxY() - sizeHeight, fileSize->frame().width(), sizeHeight});
    container->addSubview(fileSize);

    // Added last, so it lies over a size text that is longer than its room.
    container->addSubview(button);
    return container;
}

void KRCoreTextGetView::imageViewClicked(ui::ImageView& imageView, long long imageID)
{
    if (auto owner = delegate.lock())
        owner->coreTextGetViewClickedImageView(*this, imageView, std::to_string(imageID));
}

void KRCoreTextGetView::downloadBtnClick(ui::Button& button)
{
    // Passes on the string stored under the selected state when the row was made.
    if (auto owner = delegate.lock())
        owner->coreTextGetViewClickedDownloadBtn(*this, button, button.titleForState(ui::StateSelected));
}

void KRCoreTextGetView::richTextViewTouchBeginRun(KRRichTextView&, const std::shared_ptr<KRRichTextRun>& run)
{
    // The owner is asked first whether it handles this touch, as in the two methods below; the
    // locked pointer keeps it alive through both calls.
    if (auto owner = delegate.lock(); owner && owner->respondsToTextTouchBeginRun())
        owner->coreTextGetViewTextTouchBeginRun(*this, run);
}

void KRCoreTextGetView::richTextViewTouchEndRun(KRRichTextView&, const std::shared_ptr<KRRichTextRun>& run)
{
    if (auto owner = delegate.lock(); owner && owner->respondsToTextTouchEndRun())
        owner->coreTextGetViewTextTouchEndRun(*this, run);
}

void KRCoreTextGetView::richTextViewTouchCanceledRun(
    KRRichTextView&, const std::shared_ptr<KRRichTextRun>& run)
{
    if (auto owner = delegate.lock(); owner && owner->respondsToTextTouchCanceledRun())
        owner->coreTextGetViewTextTouchCanceledRun(*this, run);
}

void KRCoreTextGetView::supPVViewShouldRefresh(KRSuperPVView&)
{
    // The same call a loaded picture makes, so the owner has one way to lay out again for both.
    if (auto owner = delegate.lock())
        owner->coreTextGetViewShouldRefresh(*this);
}
