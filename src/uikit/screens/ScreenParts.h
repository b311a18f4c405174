#pragma once

#include "ui/ViewController.h"

#include <typeinfo>

// A screen built from parts answers for the part that plays a role outside code looks the screen up
// by (the purchase tool's page, the web bridge's share row, the reply box's host), so the part, not
// the screen, implements it.
class ScreenParts {
public:
    // The part implementing `role`, as that role's pointer; null when no part plays it.
    virtual void* screenPart(const std::type_info& role) = 0;

protected:
    ~ScreenParts() = default;
};

// `screen` itself when it implements Role, else the part of it that does; null for neither.
template <class Role> Role* screenRole(ui::ViewController* screen)
{
    if (!screen)
        return nullptr;
    if (auto* role = dynamic_cast<Role*>(screen))
        return role;
    if (auto* parts = dynamic_cast<ScreenParts*>(screen))
        return static_cast<Role*>(parts->screenPart(typeid(Role)));
    return nullptr;
}
