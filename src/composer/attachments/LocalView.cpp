/*
 * Draws a tile as a grey button under two centred labels and totals the records of one kind for
 * it. The kind and the record list must be set before the group is handed over: the totals are
 * worked out at that moment and don't follow later changes to either. A tap goes from the button
 * through the tile to the weakly held delegate, carrying the tile's index.
 */
#include "composer/attachments/LocalView.h"

#include "composer/attachments/CheckAttachmentCell.h"

#include "core/util/QLLocalizable.h"
#include "gfx/Font.h"

#include <cstdio>

LocalView::LocalView(ui::Rect frame)
    : ui::View(frame)
{
    EventButton_ = ui::Button::make(ui::ButtonType::Custom, {});
    EventButton_->setBackgroundColor(ui::Color::rgb(128, 128, 128, 0.09));
    EventButton_->setBorderWidth(0.8);
    EventButton_->setBorderColor(ui::Color::rgb(249, 249, 249));
    EventButton_->setCornerRadius(6);
    EventButton_->setClipsToBounds(true);
    EventButton_->addTarget(ui::TouchUpInside, [this](ui::Control&) {
        // The delegate may let go of the tile while it answers the tap; this reference keeps the
        // tile alive until the call returns.
        auto keep = sharedView();
        TheEvent();
    });
    addSubview(EventButton_);
    TypeLab_ = std::make_shared<ui::Label>();
    TypeLab_->setTextColor(ui::Color::rgb(50, 50, 50));
    TypeLab_->setTextAlignment(gfx::TextAlignment::Center);
    TypeLab_->setFont(gfx::Font::systemFont(15));
    // The labels lie over the button, so a tap on the words has to fall through to it.
    TypeLab_->setUserInteractionEnabled(false);
    addSubview(TypeLab_);
    FileSizeLab_ = std::make_shared<ui::Label>();
    FileSizeLab_->setTextColor(ui::Color::rgb(170, 170, 170));
    FileSizeLab_->setTextAlignment(gfx::TextAlignment::Center);
    FileSizeLab_->setFont(gfx::Font::systemFont(10));
    FileSizeLab_->setUserInteractionEnabled(false);
    addSubview(FileSizeLab_);
    layoutSubviews();
}

void LocalView::setTypeName(std::string TypeName)
{
    TypeName_ = std::move(TypeName);
    // The kind is the records' own word; the tile names it in the member's language.
    TypeLab_->setText(localized(TypeName_));
}

void LocalView::setModel(std::shared_ptr<IconModelGroup> Model)
{
    Model_ = std::move(Model);
    if (!Model_)
        return;
    float sum = 0;
    // Null records are skipped, and kinds are compared in the records' own spelling, not the
    // translated one.
    for (const auto& record : dataArr)
        if (record && record->type == TypeName_) {
            Model_->GroupModelArr.push_back(record);
            sum += static_cast<float>(record->AttSize);
        }
    FileSizeLab_->setText(base::replaceAll(
        base::replaceAll(localized("%ld项(%@)"), "%ld", std::to_string(Model_->GroupModelArr.size())), "%@",
        attachmentSizeText(sum)));
}

void LocalView::TheEvent()
{
    if (auto delegate = Delegate.lock())
        delegate->DidSelectLocalViewIndext(CurrentIndext);
}

void LocalView::layoutSubviews()
{
    ui::View::layoutSubviews();
    const double width = bounds().width();
    const double height = bounds().height();
    EventButton_->setFrame(bounds());
    // At a height of 100 the kind runs from 25 to 45 and the size line starts at 55; the clamp
    // stops a tile narrower than 10 from giving negative widths.
    TypeLab_->setFrame({5, height * 0.35 - 10, std::max(0.0, width - 10), 20});
    FileSizeLab_->setFrame({5, TypeLab_->frame().y() + 20 + 10, std::max(0.0, width - 10), 20});
}
