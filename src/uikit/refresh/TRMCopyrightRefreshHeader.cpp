/*
 * Builds a pull-down header around one line of text that sizes itself to its font and sits 12
 * points from the top. The factory prepares the header before it stores the refresh block, so
 * preparation cannot use that block.
 */
#include "uikit/refresh/TRMCopyrightRefreshHeader.h"

#include "core/app/KRAppSetting.h"
#include "core/util/QLLocalizable.h"

std::shared_ptr<TRMCopyrightRefreshHeader> TRMCopyrightRefreshHeader::headerWithRefreshingBlock(
    RefreshingBlock block)
{
    auto header = std::make_shared<TRMCopyrightRefreshHeader>();
    header->ensurePrepared();
    header->refreshingBlock = std::move(block);
    return header;
}

void TRMCopyrightRefreshHeader::prepare()
{
    kits::RefreshHeader::prepare();
    refreshesOnRelease = false;
    setLastUpdatedTimeKey("");
    supportLabel_ = std::make_shared<ui::Label>();
    supportLabel_->setText(QLLocalizable::localizedString(kSupportLine));
    supportLabel_->setFont(gfx::Font::systemFont(12));
    supportLabel_->setTextColor(ui::Color::rgb(137, 137, 137));
    supportLabel_->setAutoresizingMask(ui::FlexibleLeftMargin | ui::FlexibleRightMargin);
    supportLabel_->sizeToFit();
    ui::Rect f = supportLabel_->frame();
    f.origin.y = 12;
    supportLabel_->setFrame(f);
    // The label is built and measured either way, so supportLabel() is non-null after preparation.
    // The setting is read once here, and a later change does not reach a header that already
    // exists.
    if (KRAppSetting::standardSetting()->isOpenAppCopyright())
        addSubview(supportLabel_);
    f = frame();
    f.size.height = kHeight;
    setFrame(f);
}
