/*
 * Keeps a title, title colour, image and background per control state and shows the set that
 * belongs to the current one. The setters store a value and call stateDidChange, which resolves
 * everything for state(), pushes it into the label and image view and asks for layout and display.
 * layoutSubviews then places those two subviews, while drawRect paints the background. Both
 * subviews are made on first need, so measuring and layout must cope with either being null.
 */
#include "ui/Button.h"

#include <cmath>

namespace ui {

Button::Button(ButtonType type, Rect frame)
    : Control(frame)
    , type_(type)
{
}

// The state is looked up as one whole bit set. The pointer returned points into the map, so use it
// before the map changes; it is null when neither the state nor the normal state has a value.
template <typename T> const T* Button::resolve(const std::map<unsigned, T>& values, unsigned state)
{
    auto it = values.find(state);
    if (it != values.end())
        return &it->second;
    it = values.find(StateNormal);
    return it != values.end() ? &it->second : nullptr;
}

std::string Button::titleForState(unsigned state) const
{
    const std::string* title = resolve(titles_, state);
    return title ? *title : std::string();
}

Color Button::titleColorForState(unsigned state) const
{
    if (titleColors_.count(state))
        return titleColors_.at(state);
    // Tested before the fallback to the normal colour, so a disabled System button turns grey even
    // when a normal colour was set.
    if (type_ == ButtonType::System && (state & StateDisabled) && !titleColors_.count(StateDisabled))
        return Color::white(0.56);
    if (const Color* color = resolve(titleColors_, state))
        return *color;
    return type_ == ButtonType::System ? tintColor() : Color::white(1);
}

gfx::Image Button::imageForState(unsigned state) const
{
    const gfx::Image* image = resolve(images_, state);
    return image ? *image : gfx::Image();
}

gfx::Image Button::backgroundImageForState(unsigned state) const
{
    const gfx::Image* image = resolve(backgrounds_, state);
    return image ? *image : gfx::Image();
}

void Button::setTitle(const std::string& title, unsigned state)
{
    titles_[state] = title;
    stateDidChange();
}

void Button::setTitleColor(const Color& color, unsigned state)
{
    titleColors_[state] = color;
    stateDidChange();
}

void Button::setImage(const gfx::Image& image, unsigned state)
{
    // An empty image removes the entry, so the state falls back to the normal image. An empty
    // title, by contrast, is stored and shows as blank for that state.
    if (image)
        images_[state] = image;
    else
        images_.erase(state);
    stateDidChange();
}

void Button::setBackgroundImage(const gfx::Image& image, unsigned state)
{
    if (image)
        backgrounds_[state] = image;
    else
        backgrounds_.erase(state);
    stateDidChange();
}

std::shared_ptr<Label> Button::titleLabel()
{
    if (!titleLabel_) {
        titleLabel_ = std::make_shared<Label>();
        titleLabel_->setFont(gfx::Font::systemFont(type_ == ButtonType::System ? 15 : 18));
        titleLabel_->setLineBreakMode(gfx::LineBreakMode::TruncateMiddle);
        addSubview(titleLabel_);
        // Calls back into titleLabel(), so titleLabel_ has to be assigned by now; otherwise the
        // two would call each other without end.
        stateDidChange();
    }
    return titleLabel_;
}

std::shared_ptr<ImageView> Button::imageView()
{
    if (!imageView_) {
        imageView_ = std::make_shared<ImageView>();
        imageView_->setContentMode(ContentMode::Center);
        // Index 0 keeps the image behind the title, whichever of the two was made first.
        insertSubview(imageView_, 0);
        stateDidChange();
    }
    return imageView_;
}

void Button::setContentEdgeInsets(const EdgeInsets& insets)
{
    contentInsets_ = insets;
    setNeedsLayout();
}

void Button::setTitleEdgeInsets(const EdgeInsets& insets)
{
    titleInsets_ = insets;
    setNeedsLayout();
}

void Button::setImageEdgeInsets(const EdgeInsets& insets)
{
    imageInsets_ = insets;
    setNeedsLayout();
}

void Button::stateDidChange()
{
    unsigned s = state();
    std::string title = titleForState(s);
    // Once a label exists it is updated even for an empty title, or the previous state's text
    // would stay. The image view below follows the same rule.
    if (!title.empty() || titleLabel_) {
        auto label = titleLabel();
        label->setText(title);
        label->setTextColor(titleColorForState(s));
        // The system button fades its title while pressed.
        label->setAlpha(type_ == ButtonType::System && isHighlighted() ? 0.2 : 1);
    }
    gfx::Image image = imageForState(s);
    if (image || imageView_) {
        auto view = imageView();
        view->setImage(image);
        // An image set for exactly this state is never dimmed. A borrowed one gets 0.5 when
        // highlighted and 0.4 when disabled; the disabled test comes last, so it wins if both
        // hold.
        bool own = images_.count(s) != 0;
        double alpha = 1;
        if (!own && image && isHighlighted() && adjustsImageWhenHighlighted)
            alpha = 0.5;
        if (!own && image && !isEnabled() && adjustsImageWhenDisabled)
            alpha = 0.4;
        view->setAlpha(alpha);
    }
    setNeedsLayout();
    setNeedsDisplay();
}

Size Button::titleSize() const
{
    if (!titleLabel_ || titleLabel_->text().empty())
        return {};
    return titleLabel_->sizeThatFits({0, 0});
}

void Button::layoutSubviews()
{
    Rect content = bounds().inset(contentInsets_);
    const bool hasImage = imageView_ && imageView_->image();
    Size imageSize = hasImage ? imageView_->image().size() : Size{};
    // Filling, the image view takes the room the title leaves and its content mode places the picture.
    const bool fillsAcross = hasImage && contentHorizontalAlignment() == ContentHorizontalAlignment::Fill;
    Size textSize = titleSize();
    // The title gives way to the image: in 100 points with a 30 point image, a 90 point title is
    // cut to 70. When filling across, the title keeps its 90 and the image gets the remaining 10.
    textSize.width
        = std::max(0.0, std::min(textSize.width, content.width() - (fillsAcross ? 0 : imageSize.width)));
    if (fillsAcross)
        imageSize.width = std::max(0.0, content.width() - textSize.width);
    if (hasImage && contentVerticalAlignment() == ContentVerticalAlignment::Fill)
        imageSize.height = std::max(0.0, content.height());
    double total = imageSize.width + textSize.width;

    // Image and title are centred as one block: widths 20 and 40 in 100 points start at 20, with
    // the title at 40.
    double x0 = content.x() + (content.width() - total) / 2;
    if (contentHorizontalAlignment() == ContentHorizontalAlignment::Left)
        x0 = content.x();
    else if (contentHorizontalAlignment() == ContentHorizontalAlignment::Right)
        x0 = content.maxX() - total;
    auto y = [&](double h) {
        switch (contentVerticalAlignment()) {
        case ContentVerticalAlignment::Top:
            return content.y();
        case ContentVerticalAlignment::Bottom:
            return content.maxY() - h;
        default:
            return content.y() + (content.height() - h) / 2;
        }
    };
    bool centred = contentHorizontalAlignment() == ContentHorizontalAlignment::Center
        || contentHorizontalAlignment() == ContentHorizontalAlignment::Fill;
    // Insets move a subview without resizing it. Centred, half the difference counts: left 10,
    // right 0 moves it 5 points. Otherwise the left inset counts in full and the right one is
    // ignored. Vertically it is half the difference for every alignment.
    auto shift = [&](const EdgeInsets& e) {
        return Point{centred ? (e.left - e.right) / 2 : e.left, (e.top - e.bottom) / 2};
    };
    if (imageView_) {
        Point d = shift(imageInsets_);
        imageView_->setFrame({x0 + d.x, y(imageSize.height) + d.y, imageSize.width, imageSize.height});
    }
    if (titleLabel_) {
        Point d = shift(titleInsets_);
        titleLabel_->setFrame(
            {x0 + imageSize.width + d.x, y(textSize.height) + d.y, textSize.width, textSize.height});
    }
}

Size Button::sizeThatFits(Size) const
{
    Size imageSize = imageView_ && imageView_->image() ? imageView_->image().size() : Size{};
    Size textSize = titleSize();
    double w = imageSize.width + textSize.width + contentInsets_.left + contentInsets_.right;
    double h = std::max(imageSize.height, textSize.height) + contentInsets_.top + contentInsets_.bottom;
    gfx::Image background = currentBackgroundImage();
    if (background) {
        w = std::max(w, background.size().width);
        h = std::max(h, background.size().height);
    }
    return {std::ceil(w), std::ceil(h)};
}

// The background has no subview of its own and is resolved afresh at each draw, which is why
// stateDidChange asks for display as well as layout.
void Button::drawRect(gfx::Painter& painter, const Rect& rect)
{
    gfx::Image background = currentBackgroundImage();
    if (background)
        painter.drawImage(background, rect);
}

} // namespace ui
