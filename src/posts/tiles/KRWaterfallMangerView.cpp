/*
 * Provides a translucent action bar that is laid over whichever picture tile asked for it last.
 * There is one bar for the process: showOn takes it, gives it the tile's post and adds it to that
 * tile. layoutSubviews then writes the praise count, and a tap on the praise button sends the
 * praise and updates the button when the answer arrives.
 */
#include "posts/public/KRWaterfallMangerView.h"

#include "posts/rows/PostRowParts.h"

#include "models/posts/KRPraise.h"
#include "models/posts/PostActions.h"

#include "core/util/BrintUtil.h"

#include "base/JsonValue.h"
#include "base/Localized.h"
#include "base/Singleton.h"

#include <string>

namespace {

// The bar is made once and held for the whole process, like a view kept in a static.
struct SharedBar {
    std::shared_ptr<KRWaterfallMangerView> bar = std::make_shared<KRWaterfallMangerView>();
};

} // namespace

std::shared_ptr<KRWaterfallMangerView> KRWaterfallMangerView::sharedManager()
{
    return base::Singleton<SharedBar>::instance().bar;
}

KRWaterfallMangerView::KRWaterfallMangerView()
{
    // The views are made here because layoutSubviews uses them without checking that they exist.
    initSubviews();
}

void KRWaterfallMangerView::initSubviews()
{
    setBackgroundColor(gfx::Color::rgb(0, 0, 0, 0.5));
    praiseBtn_ = ui::Button::make();
    praiseBtn_->setImage(PostRowParts::image(wire("瀑布流_赞.png")), ui::StateNormal);
    praiseBtn_->setImage(PostRowParts::image(wire("瀑布流_赞_s.png")), ui::StateSelected);
    praiseBtn_->addTarget(ui::TouchUpInside, [this](ui::Control&) { clickedPraiseBtn(); });
    addSubview(praiseBtn_);

    praiseLab_ = std::make_shared<ui::Label>();
    praiseLab_->setTextColor(gfx::Color::white(1));
    praiseLab_->setFont(gfx::Font::systemFont(14));
    addSubview(praiseLab_);

    shareBtn_ = ui::Button::make();
    shareBtn_->setImage(PostRowParts::image(wire("瀑布流_分享.png")), ui::StateNormal);
    addSubview(shareBtn_);
    collectionBtn_ = ui::Button::make();
    collectionBtn_->setImage(PostRowParts::image(wire("瀑布流_收藏.png")), ui::StateNormal);
    addSubview(collectionBtn_);
}

std::shared_ptr<KRWaterfallMangerView> KRWaterfallMangerView::showOn(
    ui::View& tile, std::shared_ptr<Post> post)
{
    auto bar = sharedManager();
    const ui::Rect bounds = tile.bounds();
    // The bar is 32 high and stops 25 above the tile's foot, leaving the name row free. In a tile
    // 200 high it runs from 143 to 175.
    bar->setFrame({0, bounds.height() - 57, bounds.width(), 32});
    bar->setPost(std::move(post));
    tile.addSubview(bar);
    // The count is written during layout. A tile of the same size would leave the frame unchanged,
    // so the pass is asked for explicitly to show the new post's number.
    bar->setNeedsLayout();
    return bar;
}

void KRWaterfallMangerView::layoutSubviews()
{
    const double width = bounds().width();
    praiseBtn_->setFrame({0, 0, 32, 32});
    // The 96 is three squares of 32: the praise button at the left, and share and collect at the
    // right.
    praiseLab_->setFrame({32, 0, width - 96, 32});
    praiseLab_->setText(std::to_string(post_ ? post_->zan : 0));
    shareBtn_->setFrame({width - 64, 0, 32, 32});
    collectionBtn_->setFrame({width - 32, 0, 32, 32});
}

void KRWaterfallMangerView::clickedPraiseBtn()
{
    // A selected button means the praise has already been accepted, so a further tap sends
    // nothing.
    if (praiseBtn_->isSelected() || !post_)
        return;
    // The answer comes later; a weak hold lets the button go in the meantime, and the callback
    // then does nothing.
    std::weak_ptr<ui::Button> button = praiseBtn_;
    praiseTask_ = postactions::send(KRPraise::Praise{post_->postId, post_->uid, BrintUtil::getUdidStr(), 1},
        [button](const ActionResult<std::string>& result) {
            auto praise = button.lock();
            // A failed request leaves the button unselected, so the user can tap again.
            if (!result.isDone() || !praise)
                return;
            praise->setSelected(true);
            const long long count = base::longLongValue(base::Json(praise->titleForState(ui::StateNormal)));
            praise->setTitle(std::to_string(count + 1), ui::StateSelected);
        });
}
