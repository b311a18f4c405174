/*
 * Shows the composer for a new or edited post: an optional channel line, the title, a separator
 * and the content box. TransmissEditingSubjectTitle stores what the opener hands over, and
 * showEditing moves it into the views, either at once or at the end of viewDidLoad. The title
 * field and the block list are made on first use, so a draft can be read into them before the view
 * loads.
 */
#include "composer/public/PostingViewController.h"

#include "channels/public/Pindao.h"

#include "core/util/QLLocalizable.h"
#include "uikit/screens/FirstScreen.h"

#include "gfx/Font.h"
#include "gfx/Image.h"
#include "ui/BarButtonItem.h"
#include "ui/Button.h"

#include <algorithm>

namespace {

constexpr double kRowHeight = 44;
constexpr double kMargin = 15;

} // namespace

void PostingViewController::TransmissEditingSubjectTitle(const std::string& title, const std::string& content,
    const std::optional<std::string>& place, const std::shared_ptr<Post>& post)
{
    title_ = title;
    content_ = content;
    transmitted_ = true;
    place_ = place;
    post_ = post;
    // Before loading, the label and the content box do not exist yet; viewDidLoad calls
    // showEditing itself once they do.
    if (isViewLoaded())
        showEditing();
}

void PostingViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    setTitle(localized(editingsubject_ ? "编辑话题" : "发帖"));

    FirstScreen::setBackItem(
        *this, [](ui::ViewController& screen) { static_cast<PostingViewController&>(screen).back(); });

    // The channel the post goes into; an edited post keeps its own.
    pindaoLabel_ = std::make_shared<ui::Label>();
    pindaoLabel_->setFont(gfx::Font::systemFont(13));
    pindaoLabel_->setTextColor(ui::Color::rgb(137, 137, 137));
    view()->addSubview(pindaoLabel_);

    // Goes through the accessor so that a field already filled by a draft is used, and a missing
    // one is made.
    view()->addSubview(titlefield());

    separator_ = std::make_shared<ui::View>();
    separator_->setBackgroundColor(ui::Color::rgb(230, 230, 230));
    view()->addSubview(separator_);

    contentView_ = std::make_shared<ui::TextView>();
    contentView_->setFont(gfx::Font::systemFont(15));
    contentView_->setTextColor(ui::Color::rgb(50, 50, 50));
    view()->addSubview(contentView_);

    // Has to follow the creation of the label and the content box, since it writes to both.
    showEditing();
}

std::vector<PostingItem>& PostingViewController::dataArray()
{
    // Made once and then handed out by reference, so callers that append change the controller's
    // own list.
    if (!dataArray_)
        dataArray_.emplace();
    return *dataArray_;
}

const std::shared_ptr<ui::TextField>& PostingViewController::titlefield()
{
    if (!titlefield_) {
        titlefield_ = std::make_shared<ui::TextField>();
        titlefield_->setFont(gfx::Font::systemFont(16));
        titlefield_->setPlaceholder(localized("请输入标题"));
    }
    return titlefield_;
}

void PostingViewController::viewWillLayoutSubviews()
{
    KRViewController::viewWillLayoutSubviews();
    const ui::Rect bounds = view()->bounds();
    const double width = bounds.width() - 2 * kMargin;
    double y = 0;
    // The channel line takes 30 points only when it has text. With it the title starts at 30, the
    // separator at 74 and the content at 80; without it they start at 0, 44 and 50.
    const bool hasChannel = !pindaoLabel_->text().empty();
    pindaoLabel_->setHidden(!hasChannel);
    if (hasChannel) {
        pindaoLabel_->setFrame({kMargin, 0, width, 30});
        y = 30;
    }
    titlefield_->setFrame({kMargin, y, width, kRowHeight});
    y += kRowHeight;
    separator_->setFrame({kMargin, y, width, 0.5});
    y += 6;
    // The lower limit of 0 keeps the height from going negative in a view shorter than the rows
    // above.
    contentView_->setFrame({kMargin - 5, y, width + 10, std::max(0.0, bounds.height() - y)});
}

void PostingViewController::showEditing()
{
    pindaoLabel_->setText(
        selectedPindao_ && !selectedPindao_->name.empty() ? "# " + selectedPindao_->name : "");
    // A draft may have filled the title already; only what the opener handed over replaces it.
    if (transmitted_) {
        titlefield()->setText(title_);
        contentView_->setText(content_);
    }
    // The label's text decides whether its row takes up space, so a changed channel moves
    // everything below it.
    view()->setNeedsLayout();
}

void PostingViewController::back()
{
    FirstScreen::leave(*this);
}
