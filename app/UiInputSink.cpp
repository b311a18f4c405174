/*
 * Passes the window's input on to the shared ui::Application, one call for one call. Points, text
 * and flags go through unchanged; the two key methods first translate the window's key types into
 * the UI layer's own.
 */
#include "UiInputSink.h"

#include "ui/Application.h"

#include <utility>

void UiInputSink::touchBegan(gfx::Point point)
{
    ui::Application::shared().touchBegan(point);
}

void UiInputSink::touchMoved(gfx::Point point)
{
    ui::Application::shared().touchMoved(point);
}

void UiInputSink::touchEnded(gfx::Point point)
{
    ui::Application::shared().touchEnded(point);
}

void UiInputSink::touchCancelled()
{
    ui::Application::shared().touchCancelled();
}

void UiInputSink::scroll(gfx::Point at, double dx, double dy)
{
    ui::Application::shared().scroll(at, dx, dy);
}

void UiInputSink::insertText(const std::string& text)
{
    ui::Application::shared().insertText(text);
}

void UiInputSink::keyPressed(Key key)
{
    // Pairs rather than a cast, so the two enums need not list their keys in the same order; a new
    // Key needs its own row here.
    static const std::pair<Key, ui::Key> kKeys[] = {
        {Key::Backspace, ui::Key::Backspace},
        {Key::Delete, ui::Key::Delete},
        {Key::Return, ui::Key::Return},
        {Key::Tab, ui::Key::Tab},
        {Key::Escape, ui::Key::Escape},
        {Key::Left, ui::Key::Left},
        {Key::Right, ui::Key::Right},
        {Key::Up, ui::Key::Up},
        {Key::Down, ui::Key::Down},
        {Key::Home, ui::Key::Home},
        {Key::End, ui::Key::End},
    };
    // A key without a row is dropped, with no call to the application.
    for (const auto& [from, to] : kKeys) {
        if (from == key) {
            ui::Application::shared().keyPressed(to);
            return;
        }
    }
}

void UiInputSink::mediaKeyPressed(MediaKey key)
{
    using Subtype = ui::RemoteControlEvent::Subtype;
    // The last branch takes whatever is not matched above, so a value added to MediaKey would
    // arrive as PreviousTrack until it has a branch of its own.
    const Subtype subtype = key == MediaKey::PlayPause ? Subtype::TogglePlayPause
        : key == MediaKey::Stop                        ? Subtype::Stop
        : key == MediaKey::NextTrack                   ? Subtype::NextTrack
                                                       : Subtype::PreviousTrack;
    ui::Application::shared().deliverRemoteControlEvent({subtype});
}

std::string UiInputSink::copySelection(bool cut)
{
    return ui::Application::shared().copySelection(cut);
}

void UiInputSink::paste(const std::string& text)
{
    ui::Application::shared().paste(text);
}
