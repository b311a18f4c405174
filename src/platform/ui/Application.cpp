#include "ui/Application.h"

#include "base/Text.h"
#include "gfx/BitmapCanvas.h"
#include "gfx/TextMeasure.h"
#include "ui/Keyboard.h"
#include "ui/Pasteboard.h"
#include "ui/Screen.h"
#include "ui/ScrollView.h"
#include "ui/ViewRenderer.h"
#include "ui/Window.h"

#include <algorithm>
#include <cmath>

namespace ui {

Application& Application::shared()
{
    static Application app;
    return app;
}

void Application::reset()
{
    auto& app = shared();
    app.touches_.reset();
    Responder::resetFirstResponder();
    auto windows = std::move(app.windows_);
    app.windows_.clear();
    app.keyWindow_.reset();
    app.openedURLs_.clear();
    app.applicationIconBadgeNumber = 0;
    app.networkActivityIndicatorVisible = false;
    windows.clear();
    Keyboard::reset();
    Pasteboard::reset();
    Screen::reset();
}

void Application::setKeyWindow(const std::shared_ptr<Window>& window)
{
    keyWindow_ = window;
    Screen::displayChanged();
}

std::vector<std::shared_ptr<Window>> Application::windows() const
{
    auto sorted = windows_;
    std::stable_sort(sorted.begin(), sorted.end(),
        [](const auto& a, const auto& b) { return a->windowLevel() < b->windowLevel(); });
    return sorted;
}

void Application::windowShown(const std::shared_ptr<Window>& window)
{
    if (std::find(windows_.begin(), windows_.end(), window) == windows_.end())
        windows_.push_back(window);
    Screen::displayChanged();
}

void Application::windowHidden(const std::shared_ptr<Window>& window)
{
    auto keep = window;
    windows_.erase(std::remove(windows_.begin(), windows_.end(), window), windows_.end());
    if (keyWindow_.lock() == window) {
        // The topmost remaining normal window becomes key again.
        keyWindow_.reset();
        auto rest = windows();
        for (size_t i = rest.size(); i-- > 0;) {
            if (rest[i]->windowLevel() <= Window::kLevelNormal) {
                keyWindow_ = rest[i];
                break;
            }
        }
    }
    Screen::displayChanged();
}

bool Application::canOpenURL(const std::string& url) const
{
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return false;
    for (size_t i = 0; i < colon; ++i) {
        char c = url[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '+'
            || c == '-' || c == '.';
        if (!ok)
            return false;
    }
    return true;
}

bool Application::openURL(const std::string& url)
{
    if (!canOpenURL(url))
        return false;
    openedURLs_.push_back(url);
    return true;
}

void Application::scroll(gfx::Point point, double dx, double dy)
{
    auto list = windows();
    for (size_t i = list.size(); i-- > 0;) {
        auto hit = list[i]->hitTest(point - list[i]->frame().origin);
        if (!hit)
            continue;
        for (auto v = hit; v; v = v->superview()) {
            auto scrollView = std::dynamic_pointer_cast<ScrollView>(v);
            if (scrollView && scrollView->scrollByWheel(dx, dy))
                return;
        }
        return;
    }
}

namespace {

TextInput* focusedInput()
{
    auto responder = Responder::currentFirstResponder();
    return dynamic_cast<TextInput*>(responder.get());
}

} // namespace

void Application::insertText(const std::string& text)
{
    auto keep = Responder::currentFirstResponder();
    if (auto* input = focusedInput())
        input->insertText(text);
}

void Application::keyPressed(Key key)
{
    auto keep = Responder::currentFirstResponder();
    if (auto* input = focusedInput())
        input->keyPressed(key);
}

std::string Application::copySelection(bool cut)
{
    auto keep = Responder::currentFirstResponder();
    auto* input = focusedInput();
    if (!input)
        return {};
    std::string text = input->selectedText();
    if (!text.empty()) {
        Pasteboard::general().setString(text);
        if (cut)
            input->deleteBackward();
    }
    return text;
}

void Application::paste(const std::string& text)
{
    Pasteboard::general().setString(text);
    insertText(text);
}

void Application::layoutIfNeeded()
{
    for (const auto& window : windows())
        window->layoutIfNeeded();
}

void Application::render(gfx::Painter& painter, gfx::Size)
{
    layoutIfNeeded();
    for (const auto& window : windows()) {
        painter.save();
        painter.translate(window->frame().x(), window->frame().y());
        ViewRenderer::drawContent(*window, painter);
        painter.restore();
    }
    auto& keyboard = Keyboard::shared();
    if (keyboard.isVisible()) {
        // The keys are not drawn: the panel shows where the keyboard covers the screen.
        Rect frame = keyboard.frame();
        painter.setFillColor(Color::rgb(209, 212, 217));
        painter.fillRect(frame);
        painter.setFillColor(Color::rgb(140, 140, 145));
        gfx::Font font = gfx::Font::systemFont(14);
        double width = gfx::textWidth("keyboard", font);
        painter.drawText(
            "keyboard", Point{frame.midX() - width / 2, frame.midY() - font.lineHeight() / 2}, font);
    }
}

gfx::Image Application::snapshot(double scale)
{
    Size size = Screen::main().size();
    gfx::BitmapCanvas canvas(size, scale > 0 ? scale : Screen::main().scale());
    canvas.painter().setFillColor(Color::white(1));
    canvas.painter().fillRect({0, 0, size.width, size.height});
    render(canvas.painter(), size);
    return canvas.image();
}

} // namespace ui
