/*
 * A badge's kind is fixed at construction: it picks the fill and border colours there and decides
 * later how a count string becomes text. The message kind shows its string as given, while the two
 * score kinds put theirs into a localized phrase. Any other kind keeps the shared look, gets no
 * colours here and no text from setTipCount.
 */
#include "uikit/feedback/TRMTipLabel.h"

#include "base/JsonValue.h"
#include "base/Text.h"
#include "core/util/QLLocalizable.h"

TRMTipLabel::TRMTipLabel(uint32_t topSort)
    : ui::Label({0, 0, 83, 25})
    , tipSort_(topSort)
{
    setFont(gfx::Font::systemFont(10));
    setTextColor(ui::Color::white(1));
    setTextAlignment(gfx::TextAlignment::Center);
    setCornerRadius(8.5);
    setClipsToBounds(true);
    setBorderWidth(1.5);
    switch (topSort) {
    case Message:
        setBackgroundColor(ui::Color::rgb(255, 76, 128));
        setBorderColor(ui::Color::rgb(245, 169, 191));
        break;
    case Points:
        setBackgroundColor(ui::Color::rgb(9, 145, 255));
        setBorderColor(ui::Color::rgb(147, 206, 254));
        break;
    case Experience:
        setBackgroundColor(ui::Color::rgb(255, 102, 0));
        setBorderColor(ui::Color::rgb(254, 174, 134));
        break;
    default:
        break;
    }
}

void TRMTipLabel::setTipCount(const std::string& tipCount)
{
    tipCount_ = tipCount;
    switch (tipSort_) {
    case Message:
        setText(tipCount);
        break;
    case Points:
        // The string is parsed just for this test; the phrase receives it unchanged. With "5" the
        // untranslated phrase reads "积分 +5"; with "0" the earlier text stays although tipCount()
        // already answers "0".
        if (base::intValue(base::Json(tipCount)) >= 1)
            setText(base::replaceAll(QLLocalizable::localizedString("积分 +%@"), "%@", tipCount));
        break;
    case Experience:
        if (base::intValue(base::Json(tipCount)) >= 1)
            setText(base::replaceAll(QLLocalizable::localizedString("经验值 +%@"), "%@", tipCount));
        break;
    default:
        break;
    }
}
