#pragma once

#include "ui/BarButtonItem.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class View;

// What a controller shows in the navigation bar while it is on top.
class NavigationItem {
public:
    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    std::shared_ptr<View> titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);

    const std::vector<std::shared_ptr<BarButtonItem>>& leftBarButtonItems() const { return left_; }
    const std::vector<std::shared_ptr<BarButtonItem>>& rightBarButtonItems() const { return right_; }
    std::shared_ptr<BarButtonItem> leftBarButtonItem() const
    {
        return left_.empty() ? nullptr : left_.front();
    }
    std::shared_ptr<BarButtonItem> rightBarButtonItem() const
    {
        return right_.empty() ? nullptr : right_.front();
    }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);
    void setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items);
    void setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items);

    // What the next controller's back button shows for this one (its title when not set).
    std::shared_ptr<BarButtonItem> backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return hidesBack_; }
    void setHidesBackButton(bool hides);
    bool leftItemsSupplementBackButton = false;
    // The role (accessibility identifier) of the title label the bar shows for this item.
    const std::string& titleIdentifier() const { return titleIdentifier_; }
    void setTitleIdentifier(std::string identifier);

    // The bar showing the item redraws when it changes.
    std::function<void()> onChange;

private:
    void changed()
    {
        if (onChange)
            onChange();
    }

    std::string title_;
    std::string titleIdentifier_;
    std::shared_ptr<View> titleView_;
    std::vector<std::shared_ptr<BarButtonItem>> left_;
    std::vector<std::shared_ptr<BarButtonItem>> right_;
    std::shared_ptr<BarButtonItem> back_;
    bool hidesBack_ = false;
};

} // namespace ui
