/*
 * Builds an edit form with two text fields, a button that serves as a preview of the label, and a
 * row of eight colour swatches. The constructor creates the views, and layoutSubviews measures the
 * captions and the preview before setting frames. A swatch tap runs BtnClick, which moves the
 * selection, copies the label text and colour into the preview and requests a new layout, since
 * the preview's width follows its title. Nothing here listens to typing, so edited text reaches
 * the preview with the next swatch tap.
 */
#include "channeladmin/certification/CeritfyFlagEditView.h"

#include "core/util/QLLocalizable.h"
#include "uikit/text/LabelSize.h"

#include "gfx/Font.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kEditorSwatch = 34;
// The captions' column at its narrowest (the Chinese captions' width) and the gap before the preview.
constexpr double kCaptionColumn = 80;
constexpr double kPreviewGap = 5;

std::shared_ptr<ui::Label> caption(const std::string& text)
{
    auto label = std::make_shared<ui::Label>();
    label->setText(text);
    label->setFont(gfx::Font::systemFont(15));
    label->setTextColor(ui::Color::rgb(51, 51, 51));
    // A caption longer than the column can grow to shrinks.
    label->adjustsFontSizeToFitWidth = true;
    label->minimumScaleFactor = 0.75;
    return label;
}

std::shared_ptr<ui::TextField> field(const std::string& placeholder)
{
    auto made = std::make_shared<ui::TextField>();
    made->setFont(gfx::Font::systemFont(15));
    made->setPlaceholder(placeholder);
    made->setBorderWidth(0.5);
    made->setBorderColor(ui::Color::rgb(220, 221, 221));
    made->setCornerRadius(3);
    return made;
}

} // namespace

CeritfyFlagEditView::CeritfyFlagEditView()
{
    setBackgroundColor(ui::Color::white(1));
    nameCaption_ = caption(localized("认证名称"));
    addSubview(nameCaption_);
    channelNameTextField = field(localized("请填写频道名称"));
    addSubview(channelNameTextField);
    labelCaption_ = caption(localized("认证标签"));
    addSubview(labelCaption_);
    nameTextField = field(localized("4字以内"));
    addSubview(nameTextField);
    CertifyFlagBtn = ui::Button::make();
    CertifyFlagBtn->setTitleColor(ui::Color::white(1));
    CertifyFlagBtn->titleLabel()->setFont(gfx::Font::systemFont(12));
    CertifyFlagBtn->setBackgroundColor(ui::Color::rgb(153, 153, 153));
    CertifyFlagBtn->setCornerRadius(3);
    CertifyFlagBtn->setClipsToBounds(true);
    // The button is there for its look only, so it takes no taps.
    CertifyFlagBtn->setUserInteractionEnabled(false);
    addSubview(CertifyFlagBtn);
    colourCaption_ = caption(localized("标志底色"));
    addSubview(colourCaption_);
    for (int i = 0; i < 8; ++i) {
        // The swatches are numbered 151 to 158 from left to right.
        auto swatch = std::make_shared<ColorTagButton>(ui::Rect{0, 0, kEditorSwatch, kEditorSwatch}, 151 + i);
        // Called by hand because the swatch is created in code and no nib is loaded to trigger it.
        swatch->awakeFromNib();
        // A plain this is enough, as the view holds its swatches; a shared pointer would make the
        // view keep itself alive.
        swatch->addTarget(ui::TouchUpInside,
            [this](ui::Control& control) { BtnClick(static_cast<ColorTagButton&>(control)); });
        addSubview(swatch);
        swatches[static_cast<size_t>(i)] = swatch;
    }
}

void CeritfyFlagEditView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double width = bounds().width();
    // The captions' column is as wide as its longest caption ("Certification badge"), up to half the
    // row; the preview follows it.
    double column = kCaptionColumn;
    const std::shared_ptr<ui::Label> captions[] = {nameCaption_, labelCaption_, colourCaption_};
    // Widths are rounded up so that a fraction of a point does not cut off the last letter.
    for (const auto& label : captions)
        column = std::max(column, std::ceil(label->sizeThatFits({}).width));
    // At a width of 320 the limit is 145: a caption measuring 130.4 gives a column of 131, and one
    // measuring 200 is held to 145. Below a width of 190 the limit stays at 80, so the column
    // never drops under its minimum.
    column = std::min(column, std::max(kCaptionColumn, (width - 30) / 2));
    nameCaption_->setFrame({15, 15, column, 20});
    channelNameTextField->setFrame({15, 45, width - 30, 40});
    labelCaption_->setFrame({15, 100, column, 20});
    // Must run before the next line, which adds 10 to the measured width. Without a fresh
    // measurement the 10 would be added again on every layout pass.
    CertifyFlagBtn->sizeToFit();
    CertifyFlagBtn->setFrame({15 + column + kPreviewGap, 100, CertifyFlagBtn->frame().width() + 10, 20});
    nameTextField->setFrame({15, 130, width - 30, 40});
    colourCaption_->setFrame({15, 190, column, 20});
    for (const auto& label : captions)
        LabelSize::growToShowLetters(*label);
    // The eight swatches have seven gaps between them. At a width of 358, 56 points remain, so
    // each gap is 8 and the last swatch ends at 343, 15 from the edge. Below 302 the gap stays 0
    // instead of making the swatches overlap.
    const double gap = std::max(0.0, (width - 30 - 8 * kEditorSwatch) / 7);
    for (size_t i = 0; i < swatches.size(); ++i)
        swatches[i]->setFrame(
            {15 + static_cast<double>(i) * (kEditorSwatch + gap), 225, kEditorSwatch, kEditorSwatch});
}

void CeritfyFlagEditView::BtnClick(ColorTagButton& swatch)
{
    endEditing(true);
    // Clearing the old choice comes before setting the new one, so tapping the same swatch twice
    // still leaves it selected.
    if (preBtn)
        preBtn->setSelected(false);
    preBtn = std::static_pointer_cast<ColorTagButton>(swatch.sharedView());
    preBtn->setSelected(true);
    const std::string& text = nameTextField->text();
    // An empty field gives a default word, so the preview does not go blank.
    CertifyFlagBtn->setTitle(text.empty() ? localized("无") : text);
    setNeedsLayout();
    // Text that is no colour leaves the preview as it was.
    if (auto colour = ColorTagButton::colorFromStr(swatch.colorStr()))
        CertifyFlagBtn->setBackgroundColor(*colour);
}
