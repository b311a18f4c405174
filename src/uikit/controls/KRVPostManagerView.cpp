#include "uikit/controls/KRVPostManagerView.h"

#include "uikit/controls/PostButton.h"

#include "base/JsonValue.h"
#include "ui/Screen.h"

namespace {

// The rows lay out their icon at this width whatever the opener asks for.
constexpr double kIconWidth = 32;

} // namespace

KRVPostManagerView::KRVPostManagerView(
    base::Json titles, double imageWidth, std::weak_ptr<KRVPostManagerViewDelegate> delegate)
    : titles_(titles.is_array() ? std::move(titles) : base::Json::array())
    , imageWidth_(imageWidth)
    , delegate_(std::move(delegate))
{
    setBackgroundColor(ui::Color::white(1));
    const size_t count = titles_.size();
    for (size_t i = 0; i < count; ++i) {
        const base::Json& entry = titles_[i];
        auto button = std::make_shared<PostButton>(
            ui::Rect{0, kRowHeight * i, kRowWidth, kRowHeight}, kRowWidth, kRowHeight, kIconWidth);
        if (auto icon = gfx::Image::named(base::stringValue(entry, "image") + ".png"))
            button->setImage(*icon);
        button->setTitle(base::stringOr(entry, "title", ""));
        button->setTitleColor(ui::Color::white(0.5));
        setRowBackground(*button);
        button->addTarget(
            ui::TouchUpInside, [this](ui::Control& c) { selectButton(static_cast<ui::Button&>(c)); });
        view_->addSubview(button);
    }
    view_->setBounds({0, 0, ui::Screen::main().size().width, kRowHeight * count});
}

void KRVPostManagerView::show()
{
    present({ui::Screen::main().size().width - 150, 64, 150, view_->bounds().height()}, 0.5, true);
}

void KRVPostManagerView::selectButton(ui::Button& button)
{
    auto delegate = delegate_.lock();
    if (!delegate || !delegate->respondsToSelectedButtonTitle())
        return;
    delegate->krvPostManagerView(*this, button.titleForState(ui::StateNormal));
    removeLater();
}
