#pragma once

#include <cstddef>
#include <string>

// Voice posts are recorded as 44,100 Hz stereo 16-bit WAV and uploaded as MP3.

// The recorder's header: the samples start at this offset, whatever the header says.
inline constexpr std::size_t kRecordingHeaderBytes = 4096;

// Encodes the interleaved stereo samples behind the recording's header into a new MP3 file (LAME,
// its default VBR mode, every other setting its default). A trailing partial frame is dropped. False
// when a file cannot be opened or the encoder fails; what was written so far stays. Blocks: run it
// off the main loop.
bool EncodeRecordingToMp3(const std::string& recordingPath, const std::string& mp3Path);
