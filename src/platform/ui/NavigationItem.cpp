#include "ui/NavigationItem.h"

namespace ui {

void NavigationItem::setTitle(std::string title)
{
    title_ = std::move(title);
    changed();
}

void NavigationItem::setTitleIdentifier(std::string identifier)
{
    titleIdentifier_ = std::move(identifier);
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view)
{
    titleView_ = std::move(view);
    changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    left_.clear();
    if (item)
        left_.push_back(std::move(item));
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    right_.clear();
    if (item)
        right_.push_back(std::move(item));
    changed();
}

void NavigationItem::setLeftBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items)
{
    left_ = std::move(items);
    changed();
}

void NavigationItem::setRightBarButtonItems(std::vector<std::shared_ptr<BarButtonItem>> items)
{
    right_ = std::move(items);
    changed();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item)
{
    back_ = std::move(item);
    changed();
}

void NavigationItem::setHidesBackButton(bool hides)
{
    hidesBack_ = hides;
    changed();
}

} // namespace ui
