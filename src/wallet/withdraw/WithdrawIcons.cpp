/*
 * Turns a plain label into one of five bordered state tags. The name picks a word, a colour, a
 * font size and a least size; the label takes that look, measures its localized word, and grows
 * when the word with its margins needs more than the least size. An unknown name returns before
 * the label is touched.
 */
#include "wallet/withdraw/WithdrawIcons.h"

#include "core/util/QLLocalizable.h"

#include "gfx/Font.h"

#include <algorithm>
#include <cmath>

namespace withdrawicons {

namespace {

// One tag's look. `word` is the untranslated key, looked up only when the tag is applied.
struct Tag {
    const char* word;
    gfx::Color color;
    double fontSize;
    gfx::Size least;
};

constexpr double kSideMargin = 6;
constexpr double kTopMargin = 3;

} // namespace

bool styleTag(ui::Label& label, const std::string& name)
{
    const gfx::Color green = gfx::Color::rgb(63, 192, 0);
    const gfx::Color orange = gfx::Color::rgb(255, 153, 0);
    const gfx::Color red = gfx::Color::rgb(255, 72, 47);
    Tag tag{};
    if (name == "detailSuccess")
        tag = {textKey("已到账"), green, 12, {48.5, 27}};
    else if (name == "detailProcessing")
        tag = {textKey("处理中"), orange, 12, {48.5, 27}};
    else if (name == "detailFail")
        tag = {textKey("未通过"), red, 12, {48.5, 27}};
    else if (name == "recordProcessing")
        tag = {textKey("处理中"), orange, 11, {44, 20}};
    else if (name == "recordFail")
        tag = {textKey("未通过"), red, 11, {44, 20}};
    else
        return false;
    label.setText(localized(tag.word));
    label.setFont(gfx::Font::systemFont(tag.fontSize));
    label.setTextColor(tag.color);
    label.setTextAlignment(gfx::TextAlignment::Center);
    label.setNumberOfLines(1);
    // Tibetan's line keeps deep room below its letters: centred as a line, they would touch the top border.
    label.centresLetters = true;
    label.setBorderColor(tag.color);
    label.setBorderWidth(1);
    label.setCornerRadius(4);
    // Measured only now, as the text and the font decide the size. A word 30 wide needs 30 + 2 * 6
    // = 42, so a detail tag stays at 48.5; one 40.2 wide gives 41 + 12 = 53.
    const gfx::Size text = label.sizeThatFits({1000, 1000});
    const ui::Rect at = label.frame();
    label.setFrame({at.x(), at.y(), std::max(tag.least.width, std::ceil(text.width) + 2 * kSideMargin),
        std::max(tag.least.height, std::ceil(text.height) + 2 * kTopMargin)});
    return true;
}

} // namespace withdrawicons
