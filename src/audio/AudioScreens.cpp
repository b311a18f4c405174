/*
 * Connects the audio part to the app's links and screens in one call, which has to run before the
 * local files route is used.
 */
#include "audio/public/AudioScreens.h"

#include "audio/music/LocalAudioFilesController.h"
#include "audio/public/EWAudioStreamer.h"
#include "audio/public/MusicplayMineView.h"
#include "uikit/screens/ScreenRouter.h"
#include "web/LinkHandlers.h"
#include "web/routes/AudioRoutes.h"

namespace audio {

void registerScreens()
{
    // The FM channel home's route tells the streamer its channel.
    web::LinkHandlers::shared().musicChannel
        = [](const std::string& kindId) { EWAudioStreamer::shareManager().setKind_id(kindId); };
    MusicplayMineView::registerView();
    // The controller is made when the route is followed, a new one each time, from that call's
    // delegate.
    ScreenRouter::shared().registerRoute(kLocalAudioFilesRoute, [](const LocalAudioFilesParams& params) {
        return std::make_shared<LocalAudioFilesController>(params.delegate);
    });
}

} // namespace audio
