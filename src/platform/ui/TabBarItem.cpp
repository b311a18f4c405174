/*
 * Holds one title look for the whole process and works out the attributes for a given control
 * state.
 */
#include "ui/TabBarItem.h"

#include "ui/Control.h"

#include "base/Singleton.h"

namespace ui {

TabBarItem::Appearance& TabBarItem::appearance()
{
    return base::Singleton<Appearance>::instance();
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
    // The state's own attributes go over the normal ones; the normal state is already complete.
    // With neither set, the result stays empty and the caller picks defaults.
    if (auto own = titleTextAttributes.find(state); state != StateNormal && own != titleTextAttributes.end())
        result.merge(own->second);
    return result;
}

} // namespace ui
