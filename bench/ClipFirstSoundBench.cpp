// A tap on a voice clip that is not cached: from startPlayWithAudioID until the first samples reach the
// output (download into the documents folder, decode to WAV, open the player, decode its first piece,
// the clock sink's first take) against a plain libcurl GET of the same 20 s AMR body from the same
// loopback stand-in and its opencore-amr decode in memory.
#include "audio/public/AmrConversion.h"
#include "audio/public/KRAudioPlayerManger.h"
#include "core/net/ApiUrl.h"

#include "base/BackgroundQueue.h"
#include "base/Bundle.h"
#include "base/Files.h"
#include "base/RunLoop.h"
#include "media/AudioOutput.h"
#include "standin/StandinServer.h"

#include "Pair.h"

#include <curl/curl.h>
#include <opencore-amrnb/interf_dec.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace clip_first_sound_bench {

namespace {

constexpr int32_t kClipId = 4242;
constexpr int kClipFrames = 1000;
constexpr int kFrameSamples = 160;

void put(std::string& out, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

// 20 s of something like a voice, encoded by the client's own encoder.
std::string makeClip(const std::string& folder)
{
    const uint32_t samples = kClipFrames * kFrameSamples;
    std::string wav = "RIFF";
    put(wav, 36 + samples * 2, 4);
    wav += "WAVEfmt ";
    put(wav, 16, 4);
    put(wav, 1, 2);
    put(wav, 1, 2);
    put(wav, 8000, 4);
    put(wav, 16000, 4);
    put(wav, 2, 2);
    put(wav, 16, 2);
    wav += "data";
    put(wav, samples * 2, 4);
    for (uint32_t i = 0; i < samples; ++i) {
        const double t = i / 8000.0;
        const double pitch = 140 + 40 * std::sin(2 * std::numbers::pi * 0.7 * t);
        double value = 0;
        for (int partial = 1; partial <= 5; ++partial)
            value += std::sin(2 * std::numbers::pi * pitch * partial * t) / partial;
        put(wav, static_cast<uint16_t>(static_cast<int16_t>(std::lround(value * 6000))), 2);
    }
    const std::string wavPath = folder + "/first-sound.wav", amrPath = folder + "/first-sound.amr";
    if (!base::writeFileAtomically(wavPath, wav)
        || ConvertWavToAmrFile(wavPath.c_str(), amrPath.c_str(), 1, 16) != kClipFrames)
        return {};
    return base::readFile(amrPath).value_or("");
}

size_t appendBody(char* data, size_t size, size_t count, void* user)
{
    static_cast<std::string*>(user)->append(data, size * count);
    return size * count;
}

// The stand-in answering the clip, and the clip.
class ClipService {
public:
    static ClipService& shared()
    {
        static ClipService service;
        return service;
    }

    bool ok() const { return !clip_.empty(); }
    const std::string& hostPort() const { return hostPort_; }
    void forget() { server_.clearRequests(); }

private:
    ClipService()
    {
        const std::string& home = bench::temporaryHome();
        if (home.empty() || !server_.start("127.0.0.1", 0))
            return;
        std::string clip = makeClip(home);
        server_.on("sns/get_audio_k",
            [clip](const standin::Request&) { return standin::Reply::text(clip, "audio/amr"); });
        hostPort_ = server_.hostPort();
        clip_ = std::move(clip);
    }

    standin::Server server_;
    std::string hostPort_;
    std::string clip_;
};

// What the pair changes of the process, put back when it ends.
struct Scene {
    base::Json services = base::Bundle::main().infoValue("VelmoraServices");
    bool heard = false;

    ~Scene()
    {
        media::AudioOutput::shared().setSinkTap(nullptr);
        KRAudioPlayerManger::sharedKRAudioPlayerManger().stopPlay();
        base::Bundle::main().setInfoValue("VelmoraServices", services);
    }
};

// A plain libcurl GET on one reused easy handle, then every frame decoded in memory.
class CurlDecode {
public:
    explicit CurlDecode(const std::string& url)
        : easy_(curl_easy_init(), &curl_easy_cleanup)
        , pcm_(static_cast<size_t>(kClipFrames) * kFrameSamples)
    {
        curl_easy_setopt(easy_.get(), CURLOPT_URL, url.c_str());
        curl_easy_setopt(easy_.get(), CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_.get(), CURLOPT_WRITEFUNCTION, &appendBody);
        curl_easy_setopt(easy_.get(), CURLOPT_WRITEDATA, &body_);
    }

    bool run()
    {
        body_.clear();
        long status = 0;
        if (curl_easy_perform(easy_.get()) != CURLE_OK)
            return false;
        curl_easy_getinfo(easy_.get(), CURLINFO_RESPONSE_CODE, &status);
        if (status != 200 || body_.size() != 6 + 32 * static_cast<size_t>(kClipFrames))
            return false;
        void* decoder = Decoder_Interface_init();
        const auto* frames = reinterpret_cast<const unsigned char*>(body_.data() + 6);
        for (int frame = 0; frame < kClipFrames; ++frame)
            Decoder_Interface_Decode(decoder, frames + 32 * static_cast<size_t>(frame),
                pcm_.data() + static_cast<size_t>(frame) * kFrameSamples, 0);
        Decoder_Interface_exit(decoder);
        return true;
    }

private:
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy_;
    std::string body_;
    std::vector<short> pcm_;
};

// Turns the main loop until the first samples are heard. The sink takes samples as the loop's clock
// passes: once the player's first piece is decoded and nothing else is pending, the clock leaps to the
// sink's next take instead of waiting it out.
bool untilHeard(const bool& heard)
{
    base::RunLoop& loop = base::RunLoop::main();
    KRAudioPlayerManger& player = KRAudioPlayerManger::sharedKRAudioPlayerManger();
    for (int turns = 0; !heard; ++turns) {
        if (turns > 1'000'000)
            return false;
        loop.runOnce(0.0005);
        if (!heard && player.isTimerRunning() && base::BackgroundQueue::shared().isIdle()
            && loop.nextDueIn() != 0)
            loop.advance(media::AudioOutput::kSinkInterval);
    }
    return true;
}

const bench::Pair kClipFirstSound("clip-first-sound",
    [] {
        ClipService& service = ClipService::shared();
        if (!service.ok())
            return bench::Sides{{}, {}, "no stand-in service or no clip"};
        service.forget();
        if (!base::RunLoop::main().clock().canAdvance())
            base::RunLoop::resetMain(std::make_shared<base::LeapingClock>());
        auto scene = std::make_shared<Scene>();
        ApiUrl::setServiceHost(service.hostPort());
        base::createFolder(base::documentsFolder());
        media::AudioOutput::shared().setSinkTap(
            [scene = scene.get()](const int16_t*, size_t frames, int) { scene->heard |= frames > 0; });
        curl_global_init(CURL_GLOBAL_DEFAULT);
        auto anchor = std::make_shared<CurlDecode>(ApiUrl::getNetAudioById(std::to_string(kClipId)));
        return bench::Sides{[scene] {
                                KRAudioPlayerManger& player
                                    = KRAudioPlayerManger::sharedKRAudioPlayerManger();
                                base::removeItem(KRAudioPlayerManger::accPath(kClipId));
                                base::removeItem(KRAudioPlayerManger::amrPath(kClipId));
                                scene->heard = false;
                                player.startPlayWithAudioID(kClipId);
                                const bool ok = untilHeard(scene->heard);
                                player.stopPlay();
                                return ok;
                            },
            [anchor] { return anchor->run(); }};
    },
    {.rounds = 40, .roundSeconds = 0});

} // namespace

} // namespace clip_first_sound_bench
