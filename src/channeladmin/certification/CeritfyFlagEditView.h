#pragma once

#include "uikit/controls/ColorTagButton.h"

#include "ui/Button.h"
#include "ui/Label.h"
#include "ui/TextField.h"
#include "ui/View.h"

#include <array>
#include <memory>

// The certification channel's name and label (text and colour) on its edit page, with a preview.
class CeritfyFlagEditView : public ui::View {
public:
    CeritfyFlagEditView();
    static std::shared_ptr<CeritfyFlagEditView> make() { return std::make_shared<CeritfyFlagEditView>(); }

    static constexpr double kHeight = 310;

    // A swatch was tapped.
    void BtnClick(ColorTagButton& swatch);
    void layoutSubviews() override;

    std::shared_ptr<ui::TextField> channelNameTextField;
    std::shared_ptr<ui::TextField> nameTextField;
    std::shared_ptr<ui::Button> CertifyFlagBtn;
    // The chosen swatch; null until one is tapped in this visit.
    std::shared_ptr<ColorTagButton> preBtn;
    std::array<std::shared_ptr<ColorTagButton>, 8> swatches;

private:
    std::shared_ptr<ui::Label> nameCaption_;
    std::shared_ptr<ui::Label> labelCaption_;
    std::shared_ptr<ui::Label> colourCaption_;
};
