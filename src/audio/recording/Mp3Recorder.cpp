/*
 * Records PCM into one temporary file and turns each take that is long enough into MP3 bytes for
 * the delegate. Stopping moves the take to a name of its own before its encoding is queued, which
 * frees the recording path for the next startRecord. The queued work holds only copies of the
 * paths, and its completion holds the delegate weakly, so neither reaches back into the recorder.
 */
#include "audio/recording/Mp3Recorder.h"

#include "audio/public/Mp3Encoding.h"

#include "base/Files.h"
#include "media/AudioRecorder.h"
#include "media/AudioSession.h"

#include <atomic>
#include <cstdint>

namespace {

// Each encoding reads a recording of its own: a new recording may start over "tmp.caf" meanwhile.
std::string takeRecording()
{
    // The first take becomes "tmp.caf.encoding-1", the next "-2". The count starts again with each
    // run of the program, so a file of that name may be left from an earlier run and is removed
    // before the move.
    static std::atomic<std::uint64_t> taken{0};
    const std::string takenPath = Mp3Recorder::cafPath() + ".encoding-" + std::to_string(++taken);
    base::removeItem(takenPath);
    base::moveItem(Mp3Recorder::cafPath(), takenPath);
    return takenPath;
}

} // namespace

Mp3Recorder::Mp3Recorder(std::weak_ptr<Mp3RecorderDelegate> delegate)
    : delegate_(std::move(delegate))
    , path_(mp3Path())
{
}

Mp3Recorder::~Mp3Recorder() = default;

std::string Mp3Recorder::cafPath()
{
    return base::tmpFolder() + "/tmp.caf";
}

std::string Mp3Recorder::mp3Path()
{
    return base::tmpFolder() + "/mp3.caf";
}

void Mp3Recorder::setSesstion()
{
    auto& session = media::AudioSession::shared();
    session.setCategory("playAndRecord");
    session.setActive(true);
}

void Mp3Recorder::setRecorder()
{
    // The old recorder lets go of "tmp.caf" before the new one truncates it.
    recorder_.reset();
    base::createFolder(base::tmpFolder());
    recorder_ = std::make_unique<media::AudioRecorder>(cafPath(), kSampleRate, kChannels);
    recorder_->setMeteringEnabled(true);
    recorder_->prepareToRecord();
}

void Mp3Recorder::startRecord()
{
    setSesstion();
    setRecorder();
    recorder_->record();
}

void Mp3Recorder::stopRecord()
{
    if (!recorder_)
        return;
    const double seconds = recorder_->currentTime();
    recorder_->stop();
    // The test is strict: a take of exactly 1.0 second is dropped, one of 1.01 is encoded.
    if (seconds > kShortestRecording) {
        audio_PCMtoMP3();
        return;
    }
    deleteCafCache();
    if (auto delegate = delegate_.lock())
        delegate->failRecord();
}

void Mp3Recorder::cancelRecord()
{
    if (recorder_)
        recorder_->stop();
    deleteCafCache();
}

void Mp3Recorder::deleteMp3Cache()
{
    base::removeItem(mp3Path());
}

void Mp3Recorder::deleteCafCache()
{
    base::removeItem(cafPath());
}

void Mp3Recorder::audio_PCMtoMP3()
{
    if (auto delegate = delegate_.lock())
        delegate->beginConvert();
    const std::string recording = takeRecording();
    const std::string mp3 = mp3Path();
    // Handles of finished encodings are let go when the next one is queued, so the deque doesn't
    // grow with every take.
    std::erase_if(conversions_, [](const base::BackgroundTask& task) { return !task.isActive(); });
    conversions_.push_back(base::BackgroundQueue::shared().run(
        lane_,
        [recording, mp3] {
            base::removeItem(mp3);
            // Half a file is no recording: a failed encoding leaves no MP3 to hand on.
            if (!EncodeRecordingToMp3(recording, mp3, kSampleRate))
                base::removeItem(mp3);
            // The moved take goes whether or not the encoding worked. After a failure there is no
            // MP3 to read, and the missing file becomes the empty string that tells the delegate
            // so.
            base::removeItem(recording);
            return base::readFile(mp3).value_or(std::string());
        },
        [delegate = delegate_](const std::string& bytes) {
            media::AudioSession::shared().setCategory("soloAmbient");
            if (auto listener = delegate.lock())
                listener->endConvertWithData(bytes);
        }));
}
