#include "audio/public/AudioScreens.h"

#include "audio/public/EWAudioStreamer.h"
#include "audio/public/MusicplayMineView.h"
#include "web/LinkHandlers.h"

namespace audio {

void registerScreens()
{
    // The FM channel home's route tells the streamer its channel.
    web::LinkHandlers::shared().musicChannel
        = [](const std::string& kindId) { EWAudioStreamer::shareManager().setKind_id(kindId); };
    MusicplayMineView::registerView();
}

} // namespace audio
