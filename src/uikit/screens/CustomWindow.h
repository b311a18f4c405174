#pragma once

#include "gfx/Image.h"
#include "ui/ImageView.h"
#include "ui/Window.h"

#include <memory>
#include <optional>
#include <string>

// A full-screen pop-up window that frames a content view on a stretchable background.
class CustomWindow : public ui::Window {
public:
    // Built invisible: the caller shows it.
    explicit CustomWindow(std::shared_ptr<ui::View> view);

    // Makes the window key and visible and the dialog opaque at once.
    void show();
    // Makes the dialog transparent; the caller hides the window itself.
    void close();
    // Takes the dialog apart and the window off its superview.
    // kept-uncalled: the dialog's teardown; a closed dialog is dropped by its owner
    void dialogIsRemoved();
    bool closed() const { return closed_; }

    // The bundle's PNG of that name (without extension), read from its file.
    static std::optional<gfx::Image> pngWithPath(const std::string& name);

    const std::shared_ptr<ui::View>& superView() const { return superView_; }
    const std::shared_ptr<ui::View>& backgroundView() const { return backgroundView_; }
    const std::shared_ptr<ui::ImageView>& backgroundImage() const { return backgroundImage_; }
    const std::shared_ptr<ui::View>& contentView() const { return contentView_; }

private:
    std::shared_ptr<ui::View> superView_;
    std::shared_ptr<ui::View> backgroundView_;
    std::shared_ptr<ui::ImageView> backgroundImage_;
    std::shared_ptr<ui::View> contentView_;
    bool closed_ = false;
};
