// The window module: SDL and the libraries under it (X11, Wayland, PulseAudio, D-Bus) are loaded when
// the window opens, not by headless launches.
#include "DesktopWindow.h"

#include "base/Log.h"
#include "base/RunLoop.h"
#include "ui/Application.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>

// SDL's own resources for one open window.
struct DesktopWindow::Sdl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    cairo_surface_t* surface = nullptr;
    Uint32 wakeEvent = 0;
    SDL_Rect target{}; // where the frame goes in the renderer's output, in output pixels

    ~Sdl()
    {
        if (surface)
            cairo_surface_destroy(surface);
        if (texture)
            SDL_DestroyTexture(texture);
        if (renderer)
            SDL_DestroyRenderer(renderer);
        if (window)
            SDL_DestroyWindow(window);
        SDL_Quit();
    }
};

extern "C" __attribute__((visibility("default"))) int velmora_sdl_open_window(DesktopWindow* window)
{
    return window->openSdl() ? 1 : 0;
}

extern "C" __attribute__((visibility("default"))) int velmora_sdl_turn_window(
    DesktopWindow* window, double maxWait)
{
    return window->turnSdl(maxWait) ? 1 : 0;
}

extern "C" __attribute__((visibility("default"))) void velmora_sdl_close_window(DesktopWindow* window)
{
    window->closeSdl();
}

bool DesktopWindow::openSdl()
{
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        base::log(base::LogLevel::Error, "cannot start SDL: ", SDL_GetError());
        return false;
    }
    auto sdl = std::make_unique<Sdl>();
    int pixelWidth = static_cast<int>(std::ceil(options_.size.width * options_.scale));
    int pixelHeight = static_cast<int>(std::ceil(options_.size.height * options_.scale));
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (options_.hidden)
        flags |= SDL_WINDOW_HIDDEN;
    sdl->window = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
        static_cast<int>(options_.size.width), static_cast<int>(options_.size.height), flags);
    // Cairo draws the frame in memory and the renderer only copies it: the software renderer does that
    // as fast, and keeps the GL drivers (and what they leave behind when unloaded) out of the process.
    // Its window surface would otherwise be backed by a GL texture of its own.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (sdl->window)
        sdl->renderer = SDL_CreateRenderer(sdl->window, -1, SDL_RENDERER_SOFTWARE);
    if (sdl->renderer)
        sdl->texture = SDL_CreateTexture(
            sdl->renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pixelWidth, pixelHeight);
    sdl->surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight);
    if (!sdl->texture || cairo_surface_status(sdl->surface) != CAIRO_STATUS_SUCCESS) {
        base::log(base::LogLevel::Error, "cannot open the window: ", SDL_GetError());
        return false;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetWindowMinimumSize(sdl->window, 200, 300);

    // Posting to the main loop from another thread wakes the window's wait.
    sdl->wakeEvent = SDL_RegisterEvents(1);
    Uint32 wakeEvent = sdl->wakeEvent;
    base::RunLoop::main().setWakeup([wakeEvent] {
        SDL_Event event{};
        event.type = wakeEvent;
        SDL_PushEvent(&event);
    });
    SDL_StartTextInput();
    sdl_ = sdl.release();
    running_ = true;
    needsDisplay_ = true;
    presentedFrames_ = 0;
    return true;
}

bool DesktopWindow::turnSdl(double maxWait)
{
    base::RunLoop& loop = base::RunLoop::main();
    loop.runOnce(0);
    // Something in the client ended it (the web tab's double close).
    if (ui::Application::shared().isTerminated())
        running_ = false;
    if (!running_)
        return false;
    if (titleChanged_) {
        titleChanged_ = false;
        SDL_SetWindowTitle(sdl_->window, options_.title.c_str());
    }
    if (needsDisplay_ || !dirtyArea_.isEmpty())
        present();
    // Asleep until the next timer or event: what wakes the window is what is due, not a frame rate.
    double wait = loop.nextDueIn();
    if (maxWait >= 0)
        wait = wait < 0 ? maxWait : std::min(wait, maxWait);
    SDL_Event event;
    int got = wait < 0
        ? SDL_WaitEvent(&event)
        : SDL_WaitEventTimeout(&event, static_cast<int>(std::ceil(std::min(wait, 3600.0) * 1000)));
    while (got && running_) {
        handle(&event);
        got = SDL_PollEvent(&event);
    }
    return running_;
}

void DesktopWindow::closeSdl()
{
    if (!sdl_)
        return;
    SDL_StopTextInput();
    base::RunLoop::main().setWakeup(nullptr);
    delete sdl_;
    sdl_ = nullptr;
    running_ = false;
}

void DesktopWindow::present()
{
    Sdl& sdl = *sdl_;
    const int pixelWidth = cairo_image_surface_get_width(sdl.surface);
    const int pixelHeight = cairo_image_surface_get_height(sdl.surface);
    // A part alone is drawn only once a whole frame has placed the picture in the window.
    const bool whole = needsDisplay_ || sdl.target.w <= 0 || sdl.target.h <= 0;
    SDL_Rect drawn{0, 0, pixelWidth, pixelHeight};
    if (!whole) {
        // Out to whole pixels, so that the edge pixels are drawn whole, not blended onto the old ones.
        const gfx::Rect& area = dirtyArea_;
        const int x0 = std::max(0, static_cast<int>(std::floor(area.minX() * options_.scale)));
        const int y0 = std::max(0, static_cast<int>(std::floor(area.minY() * options_.scale)));
        const int x1 = std::min(pixelWidth, static_cast<int>(std::ceil(area.maxX() * options_.scale)));
        const int y1 = std::min(pixelHeight, static_cast<int>(std::ceil(area.maxY() * options_.scale)));
        drawn = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    // Asked for from here on, by the drawing's own layout, is for the next frame; a whole frame holds
    // it already.
    needsDisplay_ = false;
    dirtyArea_ = {};
    lastDrawnArea_ = {drawn.x / options_.scale, drawn.y / options_.scale, drawn.w / options_.scale,
        drawn.h / options_.scale};

    cairo_t* cr = cairo_create(sdl.surface);
    if (!whole) {
        cairo_rectangle(cr, drawn.x, drawn.y, drawn.w, drawn.h);
        cairo_clip(cr);
    }
    cairo_scale(cr, options_.scale, options_.scale);
    {
        gfx::Painter painter(cr);
        painter.setFillColor(gfx::Color::white(1));
        painter.fillRect(whole ? gfx::Rect{{0, 0}, options_.size} : lastDrawnArea_);
        if (renderer_)
            renderer_(painter, options_.size);
    }
    cairo_destroy(cr);
    cairo_surface_flush(sdl.surface);
    if (whole) {
        needsDisplay_ = false;
        dirtyArea_ = {};
    }
    const int stride = cairo_image_surface_get_stride(sdl.surface);
    const unsigned char* pixels = cairo_image_surface_get_data(sdl.surface);
    SDL_UpdateTexture(sdl.texture, &drawn, pixels + drawn.y * stride + drawn.x * 4, stride);

    if (whole) {
        // Fit the frame into the window, keeping its shape.
        int outputWidth = 0, outputHeight = 0;
        SDL_GetRendererOutputSize(sdl.renderer, &outputWidth, &outputHeight);
        double fit = std::min(outputWidth / options_.size.width, outputHeight / options_.size.height);
        int width = static_cast<int>(options_.size.width * fit),
            height = static_cast<int>(options_.size.height * fit);
        sdl.target = {(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
        SDL_SetRenderDrawColor(sdl.renderer, 40, 40, 40, 255);
        SDL_RenderClear(sdl.renderer);
        SDL_RenderCopy(sdl.renderer, sdl.texture, nullptr, &sdl.target);
        SDL_RenderPresent(sdl.renderer);
    } else {
        // Only the part's pixels go to the window: copied with a margin, since scaling blends each
        // output pixel from its neighbours, and shown without presenting the whole window again (the
        // software renderer draws straight onto the window's surface).
        constexpr int kMargin = 2;
        const int x0 = std::max(0, drawn.x - kMargin), y0 = std::max(0, drawn.y - kMargin);
        const int x1 = std::min(pixelWidth, drawn.x + drawn.w + kMargin);
        const int y1 = std::min(pixelHeight, drawn.y + drawn.h + kMargin);
        const double sx = static_cast<double>(sdl.target.w) / pixelWidth;
        const double sy = static_cast<double>(sdl.target.h) / pixelHeight;
        const SDL_Rect source{x0, y0, x1 - x0, y1 - y0};
        const SDL_FRect output{static_cast<float>(sdl.target.x + x0 * sx),
            static_cast<float>(sdl.target.y + y0 * sy), static_cast<float>((x1 - x0) * sx),
            static_cast<float>((y1 - y0) * sy)};
        SDL_RenderCopyF(sdl.renderer, sdl.texture, &source, &output);
        SDL_RenderFlush(sdl.renderer);
        const int ox = static_cast<int>(std::floor(output.x)), oy = static_cast<int>(std::floor(output.y));
        const SDL_Rect shown{ox, oy, static_cast<int>(std::ceil(output.x + output.w)) - ox,
            static_cast<int>(std::ceil(output.y + output.h)) - oy};
        SDL_UpdateWindowSurfaceRects(sdl.window, &shown, 1);
    }
    ++presentedFrames_;
}

gfx::Point DesktopWindow::toPoints(int windowX, int windowY) const
{
    const Sdl& sdl = *sdl_;
    int windowWidth = 1, windowHeight = 1, outputWidth = 1, outputHeight = 1;
    SDL_GetWindowSize(sdl.window, &windowWidth, &windowHeight);
    SDL_GetRendererOutputSize(sdl.renderer, &outputWidth, &outputHeight);
    // Mouse positions are in window units; the frame was placed in output pixels.
    double x = windowX * static_cast<double>(outputWidth) / std::max(1, windowWidth);
    double y = windowY * static_cast<double>(outputHeight) / std::max(1, windowHeight);
    if (sdl.target.w <= 0 || sdl.target.h <= 0)
        return {};
    return {(x - sdl.target.x) * options_.size.width / sdl.target.w,
        (y - sdl.target.y) * options_.size.height / sdl.target.h};
}

void DesktopWindow::handle(const void* rawEvent)
{
    const SDL_Event& event = *static_cast<const SDL_Event*>(rawEvent);
    std::shared_ptr<InputSink> input = sink();
    switch (event.type) {
    case SDL_QUIT:
        // Closing the window is the phone's home button followed by the process being ended.
        ui::Application::shared().enterBackground();
        ui::Application::shared().terminate();
        running_ = false;
        return;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED
            || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            needsDisplay_ = true;
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED)
            ui::Application::shared().becomeActive();
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            ui::Application::shared().resignActive();
        if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST && pressed_) {
            pressed_ = false;
            if (input)
                input->touchCancelled();
        }
        return;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button != SDL_BUTTON_LEFT)
            return;
        pressed_ = true;
        mouse_ = toPoints(event.button.x, event.button.y);
        if (input)
            input->touchBegan(mouse_);
        return;
    case SDL_MOUSEMOTION:
        mouse_ = toPoints(event.motion.x, event.motion.y);
        if (pressed_ && input)
            input->touchMoved(mouse_);
        return;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button != SDL_BUTTON_LEFT || !pressed_)
            return;
        pressed_ = false;
        mouse_ = toPoints(event.button.x, event.button.y);
        if (input)
            input->touchEnded(mouse_);
        return;
    case SDL_MOUSEWHEEL: {
        // One notch moves the content by about three lines.
        constexpr double kNotch = 40;
        double sign = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
        if (input)
            input->scroll(
                mouse_, sign * event.wheel.preciseX * kNotch, -sign * event.wheel.preciseY * kNotch);
        return;
    }
    case SDL_TEXTINPUT:
        if (input)
            input->insertText(event.text.text);
        return;
    case SDL_TEXTEDITING:
        if (input)
            input->setMarkedText(event.edit.text);
        return;
    case SDL_KEYDOWN: {
        if (!input)
            return;
        SDL_Keycode key = event.key.keysym.sym;
        bool command = (event.key.keysym.mod & (KMOD_CTRL | KMOD_GUI)) != 0;
        if (command && (key == SDLK_c || key == SDLK_x)) {
            std::string text = input->copySelection(key == SDLK_x);
            if (!text.empty())
                SDL_SetClipboardText(text.c_str());
            return;
        }
        if (command && key == SDLK_v) {
            if (char* text = SDL_GetClipboardText()) {
                input->paste(text);
                SDL_free(text);
            }
            return;
        }
        static const std::pair<SDL_Keycode, InputSink::Key> kKeys[] = {
            {SDLK_BACKSPACE, InputSink::Key::Backspace},
            {SDLK_DELETE, InputSink::Key::Delete},
            {SDLK_RETURN, InputSink::Key::Return},
            {SDLK_KP_ENTER, InputSink::Key::Return},
            {SDLK_TAB, InputSink::Key::Tab},
            {SDLK_ESCAPE, InputSink::Key::Escape},
            {SDLK_LEFT, InputSink::Key::Left},
            {SDLK_RIGHT, InputSink::Key::Right},
            {SDLK_UP, InputSink::Key::Up},
            {SDLK_DOWN, InputSink::Key::Down},
            {SDLK_HOME, InputSink::Key::Home},
            {SDLK_END, InputSink::Key::End},
        };
        for (const auto& [code, mapped] : kKeys) {
            if (code == key) {
                input->keyPressed(mapped);
                return;
            }
        }
        static const std::pair<SDL_Keycode, InputSink::MediaKey> kMediaKeys[] = {
            {SDLK_AUDIOPLAY, InputSink::MediaKey::PlayPause},
            {SDLK_AUDIOSTOP, InputSink::MediaKey::Stop},
            {SDLK_AUDIONEXT, InputSink::MediaKey::NextTrack},
            {SDLK_AUDIOPREV, InputSink::MediaKey::PreviousTrack},
        };
        for (const auto& [code, mapped] : kMediaKeys) {
            if (code == key) {
                input->mediaKeyPressed(mapped);
                return;
            }
        }
        return;
    }
    default:
        return;
    }
}
