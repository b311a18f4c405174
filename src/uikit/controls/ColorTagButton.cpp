/*
 * Makes a round colour button whose tag picks the colour. awakeFromNib turns the tag into a hex
 * string, then into a colour, and draws a disc for each state; setSelected shows or hides a check
 * mark over it. The tag has to be set before awakeFromNib runs.
 */
#include "uikit/controls/ColorTagButton.h"

#include "base/Localized.h"
#include "base/Text.h"
#include "ui/Screen.h"
#include "uikit/support/HNPExtension.h"

#include <cstdint>

ColorTagButton::ColorTagButton(ui::Rect frame, int tag)
    : ui::Button(ui::ButtonType::Custom, frame)
{
    setTag(tag);
    // Called by hand because a button made in code is not loaded from an interface file.
    awakeFromNib();
}

std::string ColorTagButton::colorStrForTag(long tag)
{
    static const char* const kTable[]
        = {"fa6464", "fa7841", "f5ca77", "86c656", "1eb560", "3fccd9", "00b7ee", "7aa3ff"};
    // Tags 151 to 158 map to the eight entries, so 153 gives index 2, \"f5ca77\"; another tag
    // gives an empty string, which yields no colour and so no discs.
    if (tag < 151 || tag > 158)
        return {};
    return kTable[tag - 151];
}

std::optional<ui::Color> ColorTagButton::colorFromStr(const std::string& colorStr)
{
    if (colorStr.size() != 6)
        return std::nullopt;
    uint32_t value = 0;
    for (char c : colorStr) {
        int digit = base::hexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        // Each digit shifts the earlier ones up by four bits: \"fa6464\" ends as 0xfa6464, which
        // splits into 250, 100 and 100.
        value = value * 16 + static_cast<uint32_t>(digit);
    }
    return ui::Color::rgb(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
        static_cast<int>(value & 0xFF));
}

void ColorTagButton::awakeFromNib()
{
    colorStr_ = colorStrForTag(tag());
    if (auto color = colorFromStr(colorStr_)) {
        const bool tall = ui::Screen::main().size().height >= 600;
        const double normal = tall ? 40 : 32;
        const double selected = tall ? 50 : 42;
        setImage(HNPExtension::circleImage(gfx::Image::solidColor(*color, {normal, normal})));
        setImage(HNPExtension::circleImage(gfx::Image::solidColor(*color, {selected, selected})),
            ui::StateSelected);
    }
    // The button's view tree owns the mark and this pointer is weak; the test keeps a second
    // awakeFromNib from adding another.
    if (!selectImageV_.lock()) {
        auto check = std::make_shared<ui::ImageView>();
        if (auto mark = gfx::Image::named(wire("打钩.png")))
            check->setImage(*mark);
        check->setHidden(true);
        addSubview(check);
        selectImageV_ = check;
    }
}

void ColorTagButton::setSelected(bool selected)
{
    if (auto check = selectImageV_.lock()) {
        if (selected) {
            check->setFrame({0, 0, 18, 13});
            // Centred by the bounds at the moment of selection, after the frame has given the mark
            // its size.
            check->setCenter({bounds().size.width / 2, bounds().size.height / 2});
        }
        check->setHidden(!selected);
    }
    ui::Button::setSelected(selected);
}
