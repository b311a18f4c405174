#pragma once

#include "ui/Control.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

#include <map>
#include <memory>
#include <optional>
#include <string>

namespace ui {

enum class ButtonType { Custom, System };

// A control with a title, an image and a background image per state. A state without its own value
// shows the normal state's (so a selected button being pressed shows the normal look unless the
// selected-and-highlighted combination has its own). Without a highlighted or disabled image the
// normal image is dimmed, unless told not to.
class Button : public Control {
public:
    explicit Button(ButtonType type = ButtonType::Custom, Rect frame = {});
    static std::shared_ptr<Button> make(ButtonType type = ButtonType::Custom, Rect frame = {})
    {
        return std::make_shared<Button>(type, frame);
    }

    ButtonType buttonType() const { return type_; }

    void setTitle(const std::string& title, unsigned state = StateNormal);
    void setTitleColor(const Color& color, unsigned state = StateNormal);
    void setImage(const gfx::Image& image, unsigned state = StateNormal);
    void setBackgroundImage(const gfx::Image& image, unsigned state = StateNormal);
    // What a state shows, resolved as for drawing.
    std::string titleForState(unsigned state) const;
    Color titleColorForState(unsigned state) const;
    gfx::Image imageForState(unsigned state) const;
    gfx::Image backgroundImageForState(unsigned state) const;
    std::string currentTitle() const { return titleForState(state()); }
    Color currentTitleColor() const { return titleColorForState(state()); }
    gfx::Image currentImage() const { return imageForState(state()); }
    gfx::Image currentBackgroundImage() const { return backgroundImageForState(state()); }

    std::shared_ptr<Label> titleLabel();
    // The title label if one was made, without making one.
    const Label* existingTitleLabel() const { return titleLabel_.get(); }
    std::shared_ptr<ImageView> imageView();

    EdgeInsets contentEdgeInsets() const { return contentInsets_; }
    void setContentEdgeInsets(const EdgeInsets& insets);
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }
    void setTitleEdgeInsets(const EdgeInsets& insets);
    EdgeInsets imageEdgeInsets() const { return imageInsets_; }
    void setImageEdgeInsets(const EdgeInsets& insets);
    bool adjustsImageWhenHighlighted = true;
    bool adjustsImageWhenDisabled = true;

    void layoutSubviews() override;
    Size sizeThatFits(Size size) const override;
    void drawRect(gfx::Painter& painter, const Rect& rect) override;

protected:
    void stateDidChange() override;
    void tintColorDidChange() override { stateDidChange(); }

private:
    template <typename T> static const T* resolve(const std::map<unsigned, T>& values, unsigned state);
    Size titleSize() const;

    ButtonType type_;
    std::map<unsigned, std::string> titles_;
    std::map<unsigned, Color> titleColors_;
    std::map<unsigned, gfx::Image> images_;
    std::map<unsigned, gfx::Image> backgrounds_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    EdgeInsets contentInsets_;
    EdgeInsets titleInsets_;
    EdgeInsets imageInsets_;
};

} // namespace ui
