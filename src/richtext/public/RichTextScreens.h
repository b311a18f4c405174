#pragma once

namespace richtext {

// The sample page of rich text: one body with every element kind.
inline constexpr const char* kSamplePageRoute = "KRCoreTextViewController";

// Registers the rich-text sample page with the screen router; AppDelegate runs it at start-up.
void registerScreens();

} // namespace richtext
