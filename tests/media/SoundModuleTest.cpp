#include "media/sdl/SdlCapture.h"

#include "support/VelmoraTest.h"

#include "base/ModuleLibrary.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// SDL's flag for its audio, asked of the SDL the sound module loaded (SDL_WasInit).
constexpr uint32_t kSdlAudio = 0x10;

class Silence final : public media::AudioOutputSource {
public:
    size_t render(int16_t*, size_t) override { return 0; }
    void skip(size_t) override { }
};

// SDL's audio, once started, watches for sound cards coming and going, and with none keeps opening
// every device it knows: it runs only while a device is open.
class SoundModuleTest : public VelmoraTest {
protected:
    void SetUp() override
    {
        VelmoraTest::SetUp();
        // SDL's audio driver that needs no sound card.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        ASSERT_TRUE(module_.isOpen()) << module_.error();
        wasInit_ = module_.entry<uint32_t (*)(uint32_t)>("SDL_WasInit");
        openPlayback_ = module_.entry<decltype(&velmora_sdl_open_playback_device)>(
            "velmora_sdl_open_playback_device");
        openCapture_
            = module_.entry<decltype(&velmora_sdl_open_capture_device)>("velmora_sdl_open_capture_device");
        ASSERT_TRUE(wasInit_ && openPlayback_ && openCapture_) << module_.error();
    }

    bool audioRunning() { return wasInit_(kSdlAudio) != 0; }

    base::ModuleLibrary module_ { VELMORA_SDL_AUDIO_MODULE };
    uint32_t (*wasInit_)(uint32_t) = nullptr;
    decltype(&velmora_sdl_open_playback_device) openPlayback_ = nullptr;
    decltype(&velmora_sdl_open_capture_device) openCapture_ = nullptr;
    Silence silence_;
};

TEST_F(SoundModuleTest, SdlAudioStopsWhenTheLastDeviceCloses)
{
    struct Case {
        const char* name;
        int players;
        int recorders;
    };
    const Case cases[] = {{"a player", 1, 0}, {"a recording", 0, 1}, {"a player and a recording", 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::unique_ptr<media::PlaybackDevice>> players;
        std::vector<std::unique_ptr<media::CaptureDevice>> recorders;
        std::string error;
        for (int i = 0; i < c.players; ++i) {
            players.emplace_back(openPlayback_(44100, 2, &silence_, &error));
            ASSERT_TRUE(players.back()) << error;
        }
        for (int i = 0; i < c.recorders; ++i) {
            recorders.emplace_back(openCapture_(16000, &error));
            ASSERT_TRUE(recorders.back()) << error;
        }
        // Each device closed but the last leaves it running for the others.
        while (players.size() + recorders.size() > 1) {
            EXPECT_TRUE(audioRunning());
            if (!players.empty())
                players.pop_back();
            else
                recorders.pop_back();
        }
        EXPECT_TRUE(audioRunning());
        players.clear();
        recorders.clear();
        EXPECT_FALSE(audioRunning());
    }
}

} // namespace
