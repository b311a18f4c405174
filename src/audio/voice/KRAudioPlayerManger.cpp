/*
 * Plays one voice clip at a time by id and broadcasts its progress to all observers.
 * startPlayWithAudioID announces the end of the replaced clip, then plays the decoded file from
 * the documents folder or, if there is none, downloads and decodes it first. While a player runs,
 * a repeating timer posts its position, and the finished handler posts the end. audioID_ is the
 * clip last asked for, and late results from downloads and players are checked against the current
 * state before they act.
 */
#include "audio/public/KRAudioPlayerManger.h"

#include "audio/public/AmrConversion.h"
#include "core/net/ApiUrl.h"
#include "core/net/Transfer.h"
#include "core/util/BrintUtil.h"

#include "base/Files.h"
#include "base/NotificationCenter.h"
#include "base/Singleton.h"

KRAudioPlayerManger& KRAudioPlayerManger::sharedKRAudioPlayerManger()
{
    return base::Singleton<KRAudioPlayerManger>::instance();
}

std::string KRAudioPlayerManger::amrPath(int32_t audioID)
{
    return base::documentsFolder() + "/" + std::to_string(audioID) + ".amr";
}

// Holds the converter's output, not the downloaded body, and its presence with a size above 0 is
// what marks a clip as cached.
std::string KRAudioPlayerManger::accPath(int32_t audioID)
{
    return base::documentsFolder() + "/" + std::to_string(audioID) + ".acc";
}

std::optional<int32_t> KRAudioPlayerManger::playingAudioIDForTesting() const
{
    // A clip counts as playing while its timer runs or while its own download is pending. The test
    // against 0 keeps two unset ids from matching.
    if (timer_.isValid() || (downloadingID_ != 0 && downloadingID_ == audioID_))
        return audioID_;
    return std::nullopt;
}

void KRAudioPlayerManger::postProcess(double currentTime, double duration, int32_t audioID, bool finished)
{
    base::NotificationCenter::defaultCenter().post(kPlayProcessNotification, {},
        base::Json::object({{"currentTime", currentTime}, {"duration", duration}, {"audioID", audioID},
            {"finished", finished}}));
}

void KRAudioPlayerManger::startPlayWithAudioID(int32_t audioID)
{
    if (audioID == 0)
        return;
    lastAudioID_ = audioID_;
    audioID_ = audioID;
    // Read while audioPlayer_ is still the old player. If clip 7, 12 seconds long, gives way to
    // clip 9, the post says 12 of 12 for id 7, finished.
    const double replaced = audioPlayer_ ? audioPlayer_->duration() : 0;
    postProcess(replaced, replaced, lastAudioID_, true);
    if (auto path = getPlayUrl())
        startPlayWithContentsOfURL(*path);
    else
        getNetworkAudio();
}

std::optional<std::string> KRAudioPlayerManger::getPlayUrl() const
{
    std::string path = accPath(audioID_);
    // An empty file counts as not cached, so the clip is fetched again.
    if (BrintUtil::getFileSize(path) > 0)
        return path;
    return std::nullopt;
}

void KRAudioPlayerManger::getNetworkAudio()
{
    if (audioID_ == 0)
        return;
    const int32_t id = audioID_;
    // The replaced download delivers nothing and takes its partial file with it.
    operation_.cancel();
    std::weak_ptr<KRAudioPlayerManger> weak = base::Singleton<KRAudioPlayerManger>::shared();
    // Set before the request goes out, because downloaded() clears it; setting it afterwards could
    // mark a completed download as pending.
    downloadingID_ = id;
    operation_
        = transfer::send(net::HttpRequest::download(ApiUrl::getNetAudioById(std::to_string(id)), amrPath(id)),
            [weak, id](const net::HttpResponse& response) {
                if (auto self = weak.lock())
                    self->downloaded(id, response);
            });
}

void KRAudioPlayerManger::downloaded(int32_t audioID, const net::HttpResponse& response)
{
    if (downloadingID_ == audioID)
        downloadingID_ = 0;
    const std::string amr = amrPath(audioID);
    const std::string acc = accPath(audioID);
    // Only a whole body is decoded: a cut-short clip must not become the cached one for good. The
    // decoded file appears whole or not at all.
    bool cached = false;
    if (response.ok()) {
        const std::string part = acc + ".part";
        // The move is tried only after the converter reports more than 0, and either failure leads
        // to the removal of the partial file.
        cached = ConvertAmrToWavFile(amr.c_str(), part.c_str()) > 0 && base::moveItem(part, acc);
        if (!cached)
            base::removeItem(part);
    }
    // What came is no clip: the next tap asks again.
    if (!cached)
        base::removeItem(amr);
    // A clip started since (cached, so it plays already) keeps playing.
    if (audioID != audioID_)
        return;
    // Reached after a failed download or decode too: if no player can be made from the path, the
    // call below still reports the clip as finished, so its view does not stay selected.
    startPlayWithContentsOfURL(acc);
}

void KRAudioPlayerManger::startPlayWithContentsOfURL(const std::string& path)
{
    if (audioPlayer_ && audioPlayer_->isPlaying())
        audioPlayer_->stop();
    // Stopped before the new player is made, since a failure returns early and the old timer would
    // go on posting zeros for the new id.
    timer_.invalidate();
    audioPlayer_ = media::AudioPlayer::make(path);
    std::weak_ptr<KRAudioPlayerManger> weak = base::Singleton<KRAudioPlayerManger>::shared();
    if (!audioPlayer_) {
        // Nothing will tick or end: the clip is over for its views. Said on the next turn, after the
        // view that started it shows itself playing, unless another clip started meanwhile.
        base::RunLoop::main().post([weak, id = audioID_] {
            auto self = weak.lock();
            if (self && self->audioID_ == id && !self->audioPlayer_)
                self->postProcess(0, 0, id, true);
        });
        return;
    }
    // A weak pointer, so that the player does not own itself through its handler. Comparing it
    // with audioPlayer_ makes a late finish from a replaced player count for nothing.
    std::weak_ptr<media::AudioPlayer> player = audioPlayer_;
    audioPlayer_->setFinishedHandler([weak, player](bool successfully) {
        auto self = weak.lock();
        if (self && self->audioPlayer_ && self->audioPlayer_ == player.lock())
            self->audioPlayerDidFinishPlaying(successfully);
    });
    audioPlayer_->play();
    timer_ = base::RunLoop::main().schedule(kProgressInterval, true, [this] { playProcess(); });
}

// Without a player this posts 0 of 0, which views discard as a non-finite progress.
void KRAudioPlayerManger::playProcess()
{
    if (audioPlayer_)
        postProcess(audioPlayer_->currentTime(), audioPlayer_->duration(), audioID_, false);
    else
        postProcess(0, 0, audioID_, false);
}

// The success flag is ignored: a clip that ended badly is over for its views as well. Posting the
// duration as the current time reports the clip as fully played.
void KRAudioPlayerManger::audioPlayerDidFinishPlaying(bool)
{
    const double duration = audioPlayer_ ? audioPlayer_->duration() : 0;
    postProcess(duration, duration, audioID_, true);
    timer_.invalidate();
}

// Keeps the player and audioID_ and tells no observer, so the caller updates its own view. The
// timer is stopped even when the player is no longer playing.
void KRAudioPlayerManger::stopPlay()
{
    if (audioPlayer_ && audioPlayer_->isPlaying()) {
        audioPlayer_->setCurrentTime(0);
        audioPlayer_->stop();
    }
    timer_.invalidate();
}
