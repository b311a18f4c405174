#pragma once

#include "ui/Button.h"
#include "ui/ImageView.h"

#include <optional>
#include <string>

// A round colour swatch of the certification-label colour picker, chosen by its tag (151…158).
class ColorTagButton : public ui::Button {
public:
    explicit ColorTagButton(ui::Rect frame = {}, int tag = 0);

    // Six hex digits, empty for a tag outside the table.
    const std::string& colorStr() const { return colorStr_; }
    std::shared_ptr<ui::ImageView> selectImageV() const { return selectImageV_.lock(); }
    // Sets up the swatch from the tag.
    void awakeFromNib();
    void setSelected(bool selected) override;

    // The table entry of a tag, "" when none.
    static std::string colorStrForTag(long tag);
    // Six hex digits read as 0xRRGGBB; nullopt for anything else.
    static std::optional<ui::Color> colorFromStr(const std::string& colorStr);

private:
    std::string colorStr_;
    std::weak_ptr<ui::ImageView> selectImageV_;
};
