/*
 * Derives the width from the main screen anew on each call.
 */
#include "core/util/ExtensionConfig.h"

#include "ui/Screen.h"

float ExtensionConfig::getPostWidth()
{
    return static_cast<float>(ui::Screen::main().size().width - 30);
}
