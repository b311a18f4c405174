#pragma once

#include "ui/Button.h"
#include "ui/View.h"

#include <functional>
#include <memory>
#include <vector>

// A row of short bars marking the current page of a pager.
class IndicatorView : public ui::View {
public:
    explicit IndicatorView(ui::Rect frame = {});

    // Adds n bars, 32 × 5 and 7 apart; nothing for n below 1.
    void CreateSubviewsWithNumber(long number);

    // The bars in order.
    std::vector<std::shared_ptr<ui::Button>> CurrIndextViewArr;
    // Marks the bar at the index green and the others grey; an index without a bar changes nothing.
    // Does nothing once the view is gone.
    std::function<void(long index)> CurrentIndextBlock;

private:
    // Lets the block see whether the view still lives.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
