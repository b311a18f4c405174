/*
 * Converts between WAV and AMR in both directions and checks frame counts, file sizes and header
 * bytes. The inputs are built byte by byte in strings, written to the test's home, converted by
 * path and read back. The arithmetic rests on 20 ms frames of 160 samples at 8 kHz: a mode 7 frame
 * takes 32 bytes in AMR and 320 bytes as 16-bit mono. An AMR file starts with a 6-byte magic, and
 * a decoded WAV with a 48-byte header.
 */
#include "audio/public/AmrConversion.h"

#include "support/VelmoraTest.h"

#include "base/Files.h"

#include <opencore-amrnb/interf_dec.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace velmora::test;

namespace {

// Writes the low byte first, as RIFF wants whatever the host's byte order: 640 (0x280) becomes 80
// 02 00 00.
void put32(std::string& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>(value >> (8 * i)));
}

// The declared size is separate from the body, so a case can state a size that does not match the
// bytes that follow. No pad byte is added after a body of odd length.
std::string chunk(const std::string& id, const std::string& body, uint32_t declared)
{
    std::string out = id;
    put32(out, declared);
    return out + body;
}

std::string chunk(const std::string& id, const std::string& body)
{
    return chunk(id, body, static_cast<uint32_t>(body.size()));
}

// A RIFF header (unchecked by the reader), a 16-byte format chunk and the given chunks.
std::string wav(const std::vector<std::string>& chunks)
{
    std::string out = "RIFF";
    put32(out, 0);
    out += "WAVE" + chunk("fmt ", std::string(16, '\0'));
    for (const auto& c : chunks)
        out += c;
    return out;
}

// Gives two bytes a sample, low byte first. For stereo input the count covers both channels, so
// one 20 ms frame needs 320.
std::string samples16(size_t count, int16_t value)
{
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        out.push_back(static_cast<char>(value & 0xff));
        out.push_back(static_cast<char>((value >> 8) & 0xff));
    }
    return out;
}

class AmrConversionTest : public VelmoraTest {
protected:
    // An empty `amr` means that no file was written, which differs from a file without frames:
    // that one still holds the 6-byte magic.
    struct Result {
        int frames = 0;
        std::optional<std::string> amr;
    };
    Result convert(const std::string& bytes, int channels = 1, int bits = 16)
    {
        const std::string in = home() + "/in.wav", out = home() + "/out.amr";
        // Every conversion in a test uses the same paths, so a file left by an earlier case would
        // pass for this one's output if it were not removed first.
        base::removeItem(out);
        EXPECT_TRUE(base::writeFileAtomically(in, bytes));
        Result result;
        result.frames = ConvertWavToAmrFile(in.c_str(), out.c_str(), channels, bits);
        result.amr = base::readFile(out);
        return result;
    }

    struct Decoded {
        int frames = 0;
        std::optional<std::string> wav;
    };
    // The mirror of convert(): `wav` stays empty when the converter made no output file.
    Decoded decode(const std::string& amr)
    {
        const std::string in = home() + "/in.amr", out = home() + "/out.wav";
        base::removeItem(out);
        EXPECT_TRUE(base::writeFileAtomically(in, amr));
        Decoded decoded;
        decoded.frames = ConvertAmrToWavFile(in.c_str(), out.c_str());
        decoded.wav = base::readFile(out);
        return decoded;
    }
};

// Reads what put32 writes. The cast to unsigned char keeps a byte of 0x80 or more from being
// sign-extended over the higher bits. The caller must have checked that four bytes exist at `at`.
uint32_t get32(const std::string& bytes, size_t at)
{
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i)
        value |= uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

// One stored frame: the header byte of `mode` (quality bit set) and the mode's speech bytes.
std::string amrFrame(int mode, size_t length, char fill = '\x5a')
{
    // `length` includes the header byte, so amrFrame(7, 32) is 7 << 3 | 4 = 0x3C and then 31 bytes
    // of fill.
    return std::string(1, static_cast<char>(mode << 3 | 4)) + std::string(length - 1, fill);
}

// Each frame has its own fill (0x11, 0x22 and so on), and none of those used here equals the
// header byte 0x3C, so a search for the next header cannot stop inside a frame's body.
std::string modeSeven(int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += amrFrame(7, 32, static_cast<char>(0x11 * (i + 1)));
    return out;
}

// A tail shorter than a frame is dropped: 3 * 160 + 100 samples give 3 frames. The size in the
// data chunk is not relied on, as a declared 2 still yields the whole frame, but the size of a
// chunk before it is used to skip ahead, so 0xFFFFFFF0 leads past the end and gives 0.
TEST_F(AmrConversionTest, WritesOneModeSevenFramePerWholeTwentyMilliseconds)
{
    struct Case {
        const char* name;
        std::string wav;
        int channels, bits;
        int frames;
    } cases[] = {
        {"three frames and a tail", wav({chunk("data", samples16(3 * 160 + 100, 1200))}), 1, 16, 3},
        {"empty data", wav({chunk("data", "")}), 1, 16, 0},
        {"filler before data", wav({chunk("FLLR", std::string(4044, '\0')), chunk("data", samples16(320, 0))}), 1,
            16, 2},
        {"data size not read", wav({chunk("data", samples16(160, 5), 2)}), 1, 16, 1},
        {"stereo 16-bit", wav({chunk("data", samples16(2 * 160 * 2, 300))}), 2, 16, 2},
        {"mono 8-bit", wav({chunk("data", std::string(160 * 4, '\x80'))}), 1, 8, 4},
        {"stereo 8-bit", wav({chunk("data", std::string(320 + 10, '\x80'))}), 2, 8, 1},
        {"no data chunk", wav({chunk("LIST", "abcd")}), 1, 16, 0},
        {"hostile chunk size", wav({chunk("junk", "", 0xFFFFFFF0u), chunk("data", samples16(160, 1))}), 1, 16, 0},
        {"cut inside a chunk header", wav({}) + "dat", 1, 16, 0},
        {"nothing at all", "", 1, 16, 0},
        {"unknown width", wav({chunk("data", samples16(320, 1))}), 1, 24, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Result result = convert(c.wav, c.channels, c.bits);
        EXPECT_EQ(result.frames, c.frames);
        ASSERT_TRUE(result.amr);
        // The file exists even when nothing could be encoded: 0 frames make 6 bytes, 3 frames make
        // 102.
        ASSERT_EQ(result.amr->size(), 6u + 32u * c.frames);
        EXPECT_EQ(result.amr->substr(0, 6), "#!AMR\n");
        for (int i = 0; i < c.frames; ++i)
            EXPECT_EQ(static_cast<unsigned char>((*result.amr)[6 + 32 * i]), 0x3C) << "frame " << i;
    }
}

TEST_F(AmrConversionTest, MixesChannelsAndWidensBytesAsTheFramesAreRead)
{
    auto frame = [&](const std::string& body, int channels, int bits) {
        const std::string path = home() + "/frame.raw";
        EXPECT_TRUE(base::writeFileAtomically(path, body));
        std::FILE* file = std::fopen(path.c_str(), "rb");
        // Prefilled with -1, a value no case expects, so a sample that was not written shows up.
        std::vector<int16_t> out(160, -1);
        const int read = ReadSpeechFrame(out.data(), file, channels, bits);
        std::fclose(file);
        return std::make_pair(read, out[0]);
    };
    // The two channels add up to 60000, beyond the range of int16_t, so the sum must be taken in a
    // wider type to average back to 30000. The count returned covers both channels, hence 320.
    std::string stereo = samples16(1, 30000) + samples16(1, 30000) + samples16(318, 0);
    EXPECT_EQ(frame(stereo, 2, 16), std::make_pair(320, int16_t(30000)));
    // -3 + 0 shifted right by one is -2, where a division by two would give -1.
    std::string negative = samples16(1, -3) + samples16(1, 0) + samples16(318, 0);
    EXPECT_EQ(frame(negative, 2, 16).second, -2) << "halved by an arithmetic shift";
    // A byte is widened by a shift of 7, so 0xff becomes 32640. The right channel's 0x01 leaves no
    // mark on the result.
    std::string bytes8 = std::string("\xff\x01", 2) + std::string(318, '\0');
    EXPECT_EQ(frame(bytes8, 2, 8), std::make_pair(320, int16_t(255 << 7))) << "left channel only";
    EXPECT_EQ(frame(bytes8.substr(0, 160), 1, 8).second, int16_t(255 << 7));
    EXPECT_EQ(frame(samples16(159, 7), 1, 16).first, 0) << "a partial frame is no frame";
}

// A missing input is noticed before the output is created, so no empty file stays behind. An
// output path in a folder that does not exist gives 0 as well.
TEST_F(AmrConversionTest, MissingFilesGiveNothing)
{
    const std::string out = home() + "/out.amr";
    EXPECT_EQ(ConvertWavToAmrFile((home() + "/none.wav").c_str(), out.c_str(), 1, 16), 0);
    EXPECT_FALSE(base::fileExists(out));
    EXPECT_TRUE(base::writeFileAtomically(home() + "/in.wav", wav({chunk("data", samples16(160, 0))})));
    EXPECT_EQ(ConvertWavToAmrFile((home() + "/in.wav").c_str(), (home() + "/no/such/out.amr").c_str(), 1, 16), 0);
}

TEST_F(AmrConversionTest, TheCodecDecodesWhatWasEncoded)
{
    // A loud tone survives the round trip as a loud signal.
    std::string tone;
    // A square wave with a period of 20 samples, which is 400 Hz at 8 kHz, over exactly ten
    // frames.
    for (int i = 0; i < 160 * 10; ++i)
        tone += samples16(1, static_cast<int16_t>(i % 20 < 10 ? 8000 : -8000));
    Result result = convert(wav({chunk("data", tone)}));
    ASSERT_EQ(result.frames, 10);
    void* decoder = Decoder_Interface_init();
    int16_t out[160];
    int loudest = 0;
    for (int i = 0; i < 10; ++i) {
        // Skips the 6-byte magic and steps 32 bytes a frame. The final 0 tells the decoder that
        // the frame is not a bad one.
        Decoder_Interface_Decode(decoder, reinterpret_cast<const unsigned char*>(result.amr->data()) + 6 + 32 * i,
            out, 0);
        for (int16_t s : out)
            loudest = std::max(loudest, std::abs(int(s)));
    }
    Decoder_Interface_exit(decoder);
    // The codec is lossy, so the test asks for a quarter of the original 8000 and not for equal
    // samples.
    EXPECT_GT(loudest, 2000);
}

// The first frame's header byte sets the mode for the whole file. Bytes that do not start with it
// are passed over, such as the 16 between the two mode 7 frames of the third case. A frame cut by
// the end is not counted, and a first frame of mode 9 or 15 gives 0 even with good frames behind
// it.
TEST_F(AmrConversionTest, DecodesEveryFrameThatSharesTheFirstFramesHeaderByte)
{
    const std::string magic = "#!AMR\n";
    struct Case {
        const char* name;
        std::string amr;
        int frames;
    } cases[] = {
        {"three frames", magic + modeSeven(3), 3},
        {"magic only", magic, 0},
        {"foreign bytes between frames",
            magic + modeSeven(1) + "\x01\x02\xff" + amrFrame(0, 13) + modeSeven(1), 2},
        {"shorter mode", magic + amrFrame(0, 13) + amrFrame(0, 13), 2},
        {"last frame cut by the end", magic + modeSeven(2) + modeSeven(1).substr(0, 20), 2},
        {"first frame cut by the end", magic + modeSeven(1).substr(0, 31), 0},
        {"first frame of mode 9", magic + amrFrame(9, 32) + modeSeven(2), 0},
        {"first frame of mode 15", magic + amrFrame(15, 1) + modeSeven(2), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Decoded decoded = decode(c.amr);
        EXPECT_EQ(decoded.frames, c.frames);
        ASSERT_TRUE(decoded.wav);
        const std::string& wav = *decoded.wav;
        // Two frames make 48 + 640 = 688 bytes. The RIFF size at offset 4 leaves out its own 8
        // bytes (680), and the data size at offset 44 is 640.
        ASSERT_EQ(wav.size(), 48u + 320u * c.frames);
        EXPECT_EQ(get32(wav, 4), 40u + 320u * c.frames);
        EXPECT_EQ(get32(wav, 44), 320u * c.frames);
    }

    // The whole header of a file of two frames.
    std::string header = "RIFF";
    put32(header, 40 + 640);
    header += "WAVEfmt ";
    // The format chunk is 20 bytes and not the usual 16, which makes the header 12 + 8 + 20 + 8 =
    // 48 bytes.
    put32(header, 20);
    // The length is given because the literal holds zero bytes, at which a plain conversion from a
    // C string would stop.
    header += std::string("\x01\x00\x01\x00", 4);
    put32(header, 8000);
    put32(header, 16000);
    header += std::string("\x02\x00\x10\x00\x00\x00\x00\x00", 8) + "data";
    put32(header, 640);
    EXPECT_EQ(decode(magic + modeSeven(2)).wav->substr(0, 48), header);
}

TEST_F(AmrConversionTest, DecodingWithoutTheMagicOrAWritableFileGivesNothing)
{
    // Nothing, a magic without its newline, the wide-band magic, and frames with no magic at all.
    for (const std::string& bytes :
        {std::string(), std::string("#!AMR"), std::string("#!AMR-WB\n") + modeSeven(2), modeSeven(2)}) {
        SCOPED_TRACE(bytes.size());
        Decoded decoded = decode(bytes);
        EXPECT_EQ(decoded.frames, 0);
        EXPECT_FALSE(decoded.wav) << "no file without the magic";
    }
    const std::string out = home() + "/out.wav";
    EXPECT_EQ(ConvertAmrToWavFile((home() + "/none.amr").c_str(), out.c_str()), 0);
    EXPECT_FALSE(base::fileExists(out));
    EXPECT_TRUE(base::writeFileAtomically(home() + "/in.amr", "#!AMR\n" + modeSeven(2)));
    EXPECT_EQ(ConvertAmrToWavFile((home() + "/in.amr").c_str(), (home() + "/no/such/out.wav").c_str()), 0);
}

// 4070 samples are 25 whole frames and a tail of 70, which the encoder drops, so both directions
// must report 25.
TEST_F(AmrConversionTest, AnEncodedClipDecodesToAsManyFrames)
{
    std::string tone;
    for (int i = 0; i < 160 * 25 + 70; ++i)
        tone += samples16(1, static_cast<int16_t>(i % 16 < 8 ? 9000 : -9000));
    Result encoded = convert(wav({chunk("data", tone)}));
    ASSERT_EQ(encoded.frames, 25);
    Decoded decoded = decode(*encoded.amr);
    EXPECT_EQ(decoded.frames, 25);
    ASSERT_EQ(decoded.wav->size(), 48u + 320u * 25);
    int loudest = 0;
    // Starts behind the 48-byte header and joins two bytes at a time. The cast to int16_t brings
    // back the sign: 0xD8 and 0xDC join to 0xDCD8, which is -9000.
    for (size_t at = 48; at + 1 < decoded.wav->size(); at += 2) {
        const auto low = static_cast<unsigned char>((*decoded.wav)[at]);
        const auto high = static_cast<unsigned char>((*decoded.wav)[at + 1]);
        loudest = std::max(loudest, std::abs(int(static_cast<int16_t>(low | high << 8))));
    }
    EXPECT_GT(loudest, 2000) << "the codec's samples, not silence";
}

} // namespace
