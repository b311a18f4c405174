#include "richtext/public/KRCoreTextGetSize.h"

#include "richtext/core/KRCoreTextRegularMatch.h"
#include "richtext/public/KRRichTextView.h"

#include "core/util/ExtensionConfig.h"

#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "base/Truncate.h"
#include "base/Utf16.h"
#include "ui/Screen.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// Sizes are float, cut to whole points; a NaN, an infinity or a value beyond an int reads as a whole
// number instead of being undefined.
float whole(double value)
{
    return static_cast<float>(base::truncateToInt<int>(value));
}

float nonNegative(double value)
{
    return value > 0 ? static_cast<float>(value) : 0.f;
}

// The line feed a voice tag is written with, when it ends the whole text: it closes the clip's line and
// starts none of its own.
bool isClosingLineFeed(const KRCoreTextArray& array, size_t index)
{
    const auto& element = array[index];
    return index + 1 == array.size() && index > 0 && element->kind == KRCoreTextRegularMatch::Text
        && (element->string == "\n" || element->string == "\r\n") && array[index - 1]
        && array[index - 1]->kind == KRCoreTextRegularMatch::Voice;
}

// Whether the service gave the picture of `coreText` a whole size: both sides, above zero.
bool hasStoredSize(const KRCoreText& coreText, const std::optional<KRCoreTextGetSize::ImageWHs>& imageWHs)
{
    if (coreText.kind != KRCoreTextRegularMatch::Picture || !imageWHs)
        return false;
    const std::string& tag = coreText.string;
    auto found = imageWHs->find(tag.size() > 6 ? tag.substr(5, tag.size() - 6) : std::string());
    return found != imageWHs->end() && found->second.width > 0 && found->second.height > 0
        && std::isfinite(found->second.width) && std::isfinite(found->second.height);
}

} // namespace

// A picture the column wide, as high as its stored size scaled to its width in the column (a picture
// narrower than the column keeps its own height) and at most three times that width.
float KRCoreTextGetSize::pictureHeight(gfx::Size stored, float width)
{
    float w = nonNegative(stored.width);
    float h = nonNegative(stored.height);
    if (w == 0)
        return 0;
    float ratio = h / w;
    float shown = std::max(0.f, whole(w > width ? width : w));
    return std::min(whole(ratio * shown), 3 * shown);
}

const KRCoreTextArray& KRCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
    const KRCoreTextArray& array, const std::optional<ImageWHs>& imageWHs)
{
    return regularMatchArrayHadHeightFromRegularMatchArray(
        array, imageWHs, postFont(), kPostLineSpace, ExtensionConfig::getPostWidth());
}

gfx::Font KRCoreTextGetSize::postFont()
{
    return gfx::Font::systemFont(ui::Screen::main().size().width > 400 ? 15 : 14);
}

const KRCoreTextArray& KRCoreTextGetSize::regularMatchArrayHadHeightFromRegularMatchArray(
    const KRCoreTextArray& array, const std::optional<ImageWHs>& imageWHs, const gfx::Font& font,
    float lineSpace, float width)
{
    for (size_t i = 0; i < array.size(); ++i) {
        const auto& coreText = array[i];
        if (!coreText)
            continue;
        coreText->rect = {{0, 0}, coreTextSizeFromCoreText(*coreText, imageWHs, font, lineSpace, width)};
        if (isClosingLineFeed(array, i))
            coreText->rect.size.height = 0;
        coreText->sizeFromPicture
            = coreText->kind == KRCoreTextRegularMatch::Picture && !hasStoredSize(*coreText, imageWHs);
    }
    return array;
}

gfx::Size KRCoreTextGetSize::coreTextSizeFromCoreText(const KRCoreText& coreText,
    const std::optional<ImageWHs>& imageWHs, const gfx::Font& font, float lineSpace, float width)
{
    switch (coreText.kind) {
    case KRCoreTextRegularMatch::Text: {
        const std::string& text = coreText.string;
        gfx::Size limit{width, 500 + 14 * static_cast<double>(base::utf16Length(text))};
        gfx::Rect measured = KRRichTextView::boundingRectWithSize(limit, font, text, lineSpace);
        return {whole(measured.width()) + 1.f, whole(measured.height()) + 1.f};
    }
    case KRCoreTextRegularMatch::Picture: {
        // "[img:" id "]"
        const std::string& tag = coreText.string;
        std::string id = tag.size() > 6 ? tag.substr(5, tag.size() - 6) : std::string();
        if (imageWHs) {
            if (auto found = imageWHs->find(id); found != imageWHs->end())
                return {width, pictureHeight(found->second, width)};
        }
        return {width, 60};
    }
    case KRCoreTextRegularMatch::Voice:
    case KRCoreTextRegularMatch::File:
        return {width, 44};
    case KRCoreTextRegularMatch::ShortLink:
        // Until its card has loaded.
        return {width, 60};
    default:
        return {width, 0};
    }
}

namespace {

// The long texts of an array, laid out one slice per turn of the main loop.
struct LongTexts : std::enable_shared_from_this<LongTexts> {
    std::vector<std::shared_ptr<KRCoreText>> texts;
    gfx::Font font;
    float lineSpace = 0;
    float width = 0;
    std::function<void()> ready;
    size_t next = 0;
    std::optional<KRRichTextView::MeasureLayout> current;

    void schedule()
    {
        base::RunLoop::main().post([weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->step();
        });
    }

    void step()
    {
        if (!current) {
            const std::string& text = texts[next]->string;
            gfx::Size limit{width, 500 + 14 * static_cast<double>(base::utf16Length(text))};
            current.emplace(limit, font, text, lineSpace);
        }
        if (current->layOut(KRCoreTextGetSize::kLongText)) {
            current.reset();
            if (++next == texts.size()) {
                // The hold may go with the call.
                auto call = std::move(ready);
                call();
                return;
            }
        }
        schedule();
    }
};

} // namespace

std::shared_ptr<void> KRCoreTextGetSize::layOutLongTexts(
    const KRCoreTextArray& array, std::function<void()> ready)
{
    return layOutLongTexts(
        array, postFont(), kPostLineSpace, ExtensionConfig::getPostWidth(), std::move(ready));
}

std::shared_ptr<void> KRCoreTextGetSize::layOutLongTexts(const KRCoreTextArray& array, const gfx::Font& font,
    float lineSpace, float width, std::function<void()> ready)
{
    auto work = std::make_shared<LongTexts>();
    for (const auto& coreText : array) {
        if (coreText && coreText->kind == KRCoreTextRegularMatch::Text && coreText->string.size() > kLongText)
            work->texts.push_back(coreText);
    }
    if (work->texts.empty()) {
        ready();
        return nullptr;
    }
    work->font = font;
    work->lineSpace = lineSpace;
    work->width = width;
    work->ready = std::move(ready);
    work->schedule();
    return work;
}

std::optional<KRCoreTextGetSize::ImageWHs> KRCoreTextGetSize::coreTextImageHWsFromServerImageWHs(
    const base::Json& serverImageWHs)
{
    if (!serverImageWHs.is_object())
        return std::nullopt;
    // The widths by id first: looking each one up in the object would be quadratic in the pictures.
    std::unordered_map<std::string_view, const base::Json*> widths;
    widths.reserve(serverImageWHs.size() / 2 + 1);
    for (const auto& [key, value] : serverImageWHs.items()) {
        if (!key.empty() && key[0] == 'w')
            widths.emplace(std::string_view(key).substr(1), &value);
    }
    std::optional<ImageWHs> sizes;
    for (const auto& [key, value] : serverImageWHs.items()) {
        if (key.size() < 3 || key[0] != 'h')
            continue;
        std::string id = key.substr(1);
        int height = base::intValue(value);
        auto width = widths.find(id);
        int widthValue = width == widths.end() ? 0 : base::intValue(*width->second);
        if (!sizes) {
            sizes.emplace();
            sizes->reserve(widths.size());
        }
        (*sizes)[id] = {static_cast<double>(widthValue), static_cast<double>(height)};
    }
    return sizes;
}
