#include "ui/TabBarItem.h"

#include "ui/Control.h"

namespace ui {

TabBarItem::Appearance& TabBarItem::appearance()
{
    static Appearance value;
    return value;
}

void TabBarItem::resetAppearance()
{
    appearance() = Appearance();
}

void TabBarItem::Appearance::setTitleTextAttributes(const gfx::TextAttributes& attributes, unsigned state)
{
    titleTextAttributes[state] = attributes;
}

gfx::TextAttributes TabBarItem::Appearance::titleTextAttributesForState(unsigned state) const
{
    gfx::TextAttributes result;
    if (auto normal = titleTextAttributes.find(StateNormal); normal != titleTextAttributes.end())
        result = normal->second;
    if (auto own = titleTextAttributes.find(state); state != StateNormal && own != titleTextAttributes.end())
        result.merge(own->second);
    return result;
}

} // namespace ui
