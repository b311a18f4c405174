#include "uikit/controls/Praise.h"

#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "kits/ProgressHUD.h"
#include "ui/NavigationController.h"
#include "uikit/feedback/TRMTipLabel.h"
#include "uikit/support/HNPExtension.h"

namespace {

// One score toast at a time; a new one takes over the texts, the host and the timer slot.
struct ScoreToast {
    std::weak_ptr<ui::View> host;
    std::string message;
    std::string point;
    std::string exp;
    base::Timer timer;
    int counter = 0;
    // The badge rising now: the next one takes its place, so two never stand over each other (the
    // next comes when this one's rise ends, a little before it on a late loop).
    std::weak_ptr<TRMTipLabel> shown;
};

ScoreToast& scoreToast()
{
    return base::Singleton<ScoreToast>::instance();
}

int countOf(const std::string& text)
{
    return base::intValue(base::Json(text));
}

void animateBadge(uint32_t sort, const std::string& text)
{
    auto host = scoreToast().host.lock();
    if (!host)
        return;
    if (auto previous = scoreToast().shown.lock())
        previous->removeFromSuperview();
    auto badge = std::make_shared<TRMTipLabel>(sort);
    scoreToast().shown = badge;
    badge->setTipCount(text);
    badge->setCenter({host->bounds().size.width / 2, HNPExtension::centerY(*host)});
    host->addSubview(badge);
    ui::View::animate(1.5, [&badge] {
        badge->setTransform(gfx::AffineTransform::translation(0, -80));
        badge->setAlpha(0.25);
    });
    // The badge goes when its rise ends.
    std::weak_ptr<TRMTipLabel> weak = badge;
    base::after(1.5, [weak] {
        if (auto b = weak.lock())
            b->removeFromSuperview();
    });
}

void stopScoreToast()
{
    scoreToast().timer.invalidate();
    scoreToast().counter = 0;
}

} // namespace

namespace {

std::shared_ptr<kits::ProgressHUD> textToast(const std::string& text, const std::shared_ptr<ui::View>& view)
{
    if (!view)
        return nullptr;
    auto hud = kits::ProgressHUD::showHUDAddedTo(view, true);
    hud->setMode(kits::ProgressHUD::Mode::Text);
    hud->setLabelText(text);
    hud->setMargin(10);
    hud->removeFromSuperViewOnHide = true;
    hud->hide(true, 1.5);
    return hud;
}

} // namespace

void Praise::hudShowTextOnly(const std::string& text, const std::shared_ptr<ui::View>& view)
{
    textToast(text, view);
}

void Praise::hudShowWrittenText(const std::string& text, const std::shared_ptr<ui::View>& view)
{
    if (auto hud = textToast(text, view))
        hud->label()->accessibilityIdentifier = kWrittenRole;
}

void Praise::hudShowTextOnly(const std::string& text, const std::shared_ptr<ui::ViewController>& delegate)
{
    if (!delegate)
        return;
    if (auto nav = delegate->navigationController())
        hudShowTextOnly(text, nav->view());
}

void Praise::hudShowExpOnly(const std::string& text, const std::shared_ptr<ui::View>& view)
{
    if (!view)
        return;
    auto hud = kits::ProgressHUD::showHUDAddedTo(view, true);
    hud->setMode(kits::ProgressHUD::Mode::Text);
    hud->setDetailsLabelText(text);
    hud->setDetailsLabelFont(gfx::Font::systemFont(15));
    hud->setMargin(25);
    hud->removeFromSuperViewOnHide = true;
    hud->hide(true, 2.5);
}

void Praise::hudShowMessege(const std::string& message, const std::string& point, const std::string& exp,
    const std::shared_ptr<ui::View>& view)
{
    auto& state = scoreToast();
    state.host = view;
    state.message = message;
    state.point = point;
    state.exp = exp;
    animateBadge(TRMTipLabel::Message, message);
    // Replacing the token stops an earlier sequence's timer; the counter carries on as it was.
    state.timer = base::RunLoop::main().schedule(1.5, true, [] { Praise::showTipLabel(); });
}

void Praise::showTipLabel()
{
    auto& state = scoreToast();
    const int c = state.counter++;
    if (c == 0) {
        if (countOf(state.point) >= 1) {
            animateBadge(TRMTipLabel::Points, state.point);
            return;
        }
        if (countOf(state.exp) >= 1)
            animateBadge(TRMTipLabel::Experience, state.exp);
        stopScoreToast();
    } else if (c == 1) {
        if (countOf(state.exp) >= 1)
            animateBadge(TRMTipLabel::Experience, state.exp);
        stopScoreToast();
    }
}
