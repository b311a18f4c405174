/*
 * Provides the process-wide pasteboard through base::Singleton.
 */
#include "ui/Pasteboard.h"

#include "base/Singleton.h"

namespace ui {

Pasteboard& Pasteboard::general()
{
    return base::Singleton<Pasteboard>::instance();
}

} // namespace ui
