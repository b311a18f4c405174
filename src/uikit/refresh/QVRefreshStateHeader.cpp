/*
 * Fills the pull-down header with a title for the current state and the time of the last update,
 * and places them with the arrow and spinner. The labels are built by their getters on first use,
 * so preparing, changing state and laying out may each be the first to need them. A state change
 * rewrites both texts, and the time is rewritten by setting the key it already has.
 */
#include "uikit/refresh/QVRefreshStateHeader.h"

#include "base/Dates.h"
#include "core/app/KRAppSetting.h"
#include "uikit/refresh/TRMCopyrightRefresh.h"

#include <algorithm>

std::shared_ptr<QVRefreshStateHeader> QVRefreshStateHeader::headerWithRefreshingBlock(RefreshingBlock block)
{
    auto header = std::make_shared<QVRefreshStateHeader>();
    // Called on the finished object, because a virtual call made from a base constructor would not
    // reach this class's prepare.
    header->ensurePrepared();
    header->refreshingBlock = std::move(block);
    return header;
}

void QVRefreshStateHeader::prepare()
{
    kits::RefreshHeader::prepare();
    // The state and time texts read the same in every language: shown as they stand, not looked up.
    setTitle(wire("下拉可以刷新"), kits::RefreshState::Idle);
    setTitle(wire("松开立即刷新"), kits::RefreshState::Pulling);
    setTitle(wire("正在刷新数据中..."), kits::RefreshState::Refreshing);
    // setState returns early for the state already held, so the starting title has to be written
    // here.
    stateLabel()->setText(titleForState(state()));
    setLastUpdatedTimeKey(lastUpdatedTimeKey());
    // Every list's standard header: the arrow and spinner beside the texts.
    arrowView();
    loadingView();
}

std::shared_ptr<ui::Label> QVRefreshStateHeader::stateLabel()
{
    if (!stateLabel_) {
        stateLabel_ = TRMCopyrightRefresh::label();
        addSubview(stateLabel_);
        // Spans y -25 to -5, which leaves a gap of 5 above the header's top edge.
        supportLabel_ = std::make_shared<ui::Label>(ui::Rect(0, -25, frame().width(), 20));
        supportLabel_->setFont(gfx::Font::boldSystemFont(12));
        supportLabel_->setTextColor(ui::Color::rgb(170, 170, 170));
        // Shown as it stands, without a lookup.
        supportLabel_->setText(kSupportLine);
        supportLabel_->setAutoresizingMask(ui::FlexibleWidth);
        supportLabel_->setTextAlignment(gfx::TextAlignment::Center);
        supportLabel_->setBackgroundColor(ui::Color::clear());
        if (KRAppSetting::standardSetting()->isOpenAppCopyright())
            addSubview(supportLabel_);
    }
    return stateLabel_;
}

std::shared_ptr<ui::Label> QVRefreshStateHeader::lastUpdatedTimeLabel()
{
    if (!timeLabel_) {
        timeLabel_ = TRMCopyrightRefresh::label();
        addSubview(timeLabel_);
    }
    return timeLabel_;
}

void QVRefreshStateHeader::titlesChanged()
{
    // Tests the field rather than calling the getter, so new titles do not build the label early.
    if (stateLabel_)
        stateLabel_->setText(titleForState(state()));
}

std::string QVRefreshStateHeader::lastUpdatedText(std::optional<double> date)
{
    if (!date)
        return wire("最后更新：无记录");
    // Today is tested before this year, since a date of today passes both tests.
    const char* pattern = base::isToday(*date) ? wire("今天 HH:mm")
        : base::isThisYear(*date)              ? "MM-dd HH:mm"
                                               : "yyyy-MM-dd HH:mm";
    return wire("最后更新：") + base::formatDate(*date, pattern);
}

void QVRefreshStateHeader::setLastUpdatedTimeKey(const std::string& key)
{
    kits::RefreshHeader::setLastUpdatedTimeKey(key);
    // While the label is hidden the key is still stored but the text is not renewed, so it stays
    // old until the next call after the label is shown.
    if (lastUpdatedTimeLabel()->isHidden())
        return;
    auto date = lastUpdatedTime();
    lastUpdatedTimeLabel()->setText(lastUpdatedTimeText ? lastUpdatedTimeText(date) : lastUpdatedText(date));
}

void QVRefreshStateHeader::setState(kits::RefreshState state)
{
    if (state == this->state())
        return;
    kits::RefreshHeader::setState(state);
    stateLabel()->setText(titleForState(state));
    setLastUpdatedTimeKey(lastUpdatedTimeKey());
}

void QVRefreshStateHeader::placeSubviews()
{
    kits::RefreshHeader::placeSubviews();
    auto state = stateLabel();
    if (state->isHidden())
        return;
    ui::Rect b = bounds();
    auto time = lastUpdatedTimeLabel();
    // The labels' frames span the whole header, so the width of the text itself is measured with
    // room to spare.
    const ui::Size unbounded{1e6, 1e6};
    double textWidth = state->sizeThatFits(unbounded).width;
    if (time->isHidden()) {
        state->setFrame(b);
    } else {
        // At a height of 54 the title takes y 7 to 34 and the time 27 to 54; the frames overlap by
        // 7.
        double h = b.height() / 2;
        state->setFrame({0, 7, b.width(), h});
        time->setFrame({0, h, b.width(), b.height() - h});
        textWidth = std::max(textWidth, time->sizeThatFits(unbounded).width);
    }
    placeArrowAndSpinner(textWidth);
}
