#include "discover/HNPHotViewController.h"

#include "audio/public/EWAudioStreamer.h"
#include "audio/public/MusicManager.h"
#include "messaging/public/UserNewsPoll.h"
#include "uikit/screens/FirstScreen.h"
#include "uikit/screens/KRViewController.h"
#include "web/routes/KRPostJumpTool.h"

#include "ui/BarButtonItem.h"
#include "ui/NavigationItem.h"

#include <memory>

void HNPHotViewController::viewDidLoad()
{
    KRViewController::viewDidLoad();
    view()->setBackgroundColor(ui::Color::white(1));
    FirstScreen::showTitle(*this);
    // The recommend tab is the first screen of the root tab bar: the process's news poll starts here.
    messaging::startUserNewsPollOnce();
    spectrum_ = MusicSpectrumView::make({0, 0, 20, 20});
    spectrum_->setDelegate(std::dynamic_pointer_cast<MusicSpectrumViewDelegate>(shared_from_this()));
    spectrum_->setSpectrumHidden(EWAudioStreamer::shareManager().isPlaying());
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(spectrum_));
}

void HNPHotViewController::viewWillAppear(bool animated)
{
    KRViewController::viewWillAppear(animated);
    if (spectrum_)
        spectrum_->setSpectrumHidden(EWAudioStreamer::shareManager().isPlaying());
}

void HNPHotViewController::jumpToController()
{
    MusicManager& list = MusicManager::shareManager();
    auto entry = list.CorrespondingModelAtIndex(list.currentIndex);
    if (!entry || entry->postId.empty())
        return;
    EWAudioStreamer& streamer = EWAudioStreamer::shareManager();
    streamer.setVoiceChannel(true);
    // The post is the list's current entry: its bar goes on through the list rather than emptying it.
    streamer.setJumpFromHomePage(false);
    KRPostJumpTool::intoPageFMPost(entry->postId, streamer.kind_id(), 0, {},
        std::static_pointer_cast<ui::ViewController>(shared_from_this()), "", true);
}
