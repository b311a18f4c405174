/*
 * Runs the post page's basic life cycle: loading sets a white background and hands the title to
 * FirstScreen, which also handles leaving the page. Appearance events go straight to the base
 * controller. The header view is built lazily on first read and wired to the page through self(),
 * so the page must already be owned by a shared_ptr by then.
 */
#include "postpage/PostViewController.h"

#include "ui/NavigationController.h"
#include "uikit/screens/FirstScreen.h"

#include <memory>

PostViewController::PostViewController() = default;

PostViewController::~PostViewController() = default;

std::shared_ptr<PostViewController> PostViewController::self()
{
    // shared_from_this throws std::bad_weak_ptr when no shared_ptr owns the page, so this can't be
    // called from the constructor.
    return std::static_pointer_cast<PostViewController>(shared_from_this());
}

const std::shared_ptr<KRPostView>& PostViewController::postView()
{
    if (!postView_) {
        postView_ = KRPostView::make();
        postView_->delegate = std::static_pointer_cast<KRPostViewDelegate>(self());
        // Handed over only at creation: a tableView_ assigned after the first read does not reach
        // the view from here.
        postView_->tableView = tableView_;
    }
    return postView_;
}

void PostViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
}

void PostViewController::setupNav()
{
}

void PostViewController::initUI()
{
}

void PostViewController::requestPostInfo()
{
}

void PostViewController::updateData()
{
}

void PostViewController::registeNotification()
{
}

void PostViewController::dismissBack()
{
}

void PostViewController::SwitchToTheOnA()
{
}

void PostViewController::SwitchToTheOnNext()
{
}

void PostViewController::viewWillAppear(bool animated)
{
    KRViewController::viewWillAppear(animated);
}

void PostViewController::viewDidAppear(bool animated)
{
    KRViewController::viewDidAppear(animated);
}

void PostViewController::viewWillDisappear(bool animated)
{
    KRViewController::viewWillDisappear(animated);
}

void PostViewController::viewDidDisappear(bool animated)
{
    KRViewController::viewDidDisappear(animated);
}

void PostViewController::hideShareCell()
{
    // One-way latch: with hideShare_ true the row becomes hidden, and a later call with hideShare_
    // false leaves it hidden.
    if (hideShare_)
        shareCellHidden_ = true;
}

void PostViewController::back()
{
    FirstScreen::leave(*this);
}

base::Json PostViewController::postInfoParameters()
{
    return base::Json::object();
}

void PostViewController::handlePostInfoReply(const base::Json&)
{
}

void PostViewController::handlePostInfoFailure(const net::HttpError&)
{
}

void PostViewController::rewriteVoiceTag(base::Json&)
{
}

base::Json PostViewController::rewriteVoiceTags(const base::Json& reply)
{
    return reply;
}

std::string PostViewController::fileSizeText(float)
{
    return {};
}

void PostViewController::closeAfterFailure()
{
}

void PostViewController::showToast(const std::string&)
{
}

void PostViewController::applyFileDetails(KRCoreTextArray&, const base::Json&)
{
}
