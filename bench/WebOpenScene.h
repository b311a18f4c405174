#pragma once

#include "Pair.h"

#include "ui/WebView.h"
#include "ui/Window.h"

#include <functional>
#include <memory>
#include <string>

namespace bench {

// A page of the stand-in opened on the real engine, beside a live first view that keeps the engine
// warm (every later view shares its web process, as in the running client).
struct WebOpenScene {
    std::shared_ptr<ui::Window> window;
    std::string url;
};

// The page has finished and shows its title.
bool loaded(const ui::WebView& view);

// Sets the scene up; `ours` opens its screen on the page until it has finished (true) or gave up
// (false). The anchor is a bare web view loading the same page.
Sides webOpenSides(std::function<bool(WebOpenScene& scene)> ours);

} // namespace bench
