/*
 * Builds the bars and repaints them through a callable block that holds the view beside a weak
 * token. The token expires with the view, so a kept copy of the block returns before touching any
 * member.
 */
#include "uikit/feedback/IndicatorView.h"

IndicatorView::IndicatorView(ui::Rect frame)
    : ui::View(frame)
{
    std::weak_ptr<bool> alive = alive_;
    CurrentIndextBlock = [this, alive](long index) {
        if (alive.expired())
            return;
        if (index < 0 || static_cast<size_t>(index) >= CurrIndextViewArr.size())
            return;
        for (size_t i = 0; i < CurrIndextViewArr.size(); ++i) {
            CurrIndextViewArr[i]->setBackgroundColor(static_cast<size_t>(index) == i
                    ? ui::Color::rgb(61, 191, 36)
                    : ui::Color::rgb(223, 223, 223));
        }
    };
}

void IndicatorView::CreateSubviewsWithNumber(long number)
{
    for (long i = 0; i < number; ++i) {
        // Bars start 39 apart, 32 wide plus a gap of 7: bar 2 starts at 39 * 2 + 7 = 85.
        auto bar = ui::Button::make(ui::ButtonType::Custom, {39.0 * static_cast<double>(i) + 7, 0, 32, 5});
        bar->setBackgroundColor(ui::Color::white(0.5));
        addSubview(bar);
        CurrIndextViewArr.push_back(bar);
    }
}
