#pragma once

#include "base/Json.h"
#include "ui/Button.h"

#include <memory>
#include <vector>

// A button that opens a column of menu buttons starting one row above itself.
// kept-uncalled: one of the client's small controls, built whole; no screen makes it
class KRPvTabButton : public ui::Button {
public:
    explicit KRPvTabButton(ui::Rect frame = {});

    // Entries: objects with "img", "img_h" (image names) and "title".
    base::Json btnInfoArr = base::Json::array();

    // Builds the menu buttons, shown, in `view`.
    void initSubviewsWithSuperView(const std::shared_ptr<ui::View>& view);
    // The menu buttons; on first use builds them hidden in this button's superview.
    const std::vector<std::shared_ptr<ui::Button>>& btns();
    // Shows every menu button.
    void clickedSelf();

private:
    void build(ui::View* view, bool hidden);

    std::vector<std::shared_ptr<ui::Button>> btns_;
};
