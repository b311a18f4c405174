#pragma once

#include <cstddef>
#include <string>

// Recordings of stereo 16-bit PCM (voice posts at 44,100 Hz, the stand-alone recorder at 11,025 Hz)
// become MP3 files.

// The recorder's header: the samples start at this offset, whatever the header says.
inline constexpr std::size_t kRecordingHeaderBytes = 4096;

// Encodes the interleaved stereo samples behind the recording's header, recorded at `sampleRate` Hz,
// into a new MP3 file (LAME, its default VBR mode, every other setting its default). A trailing
// partial frame is dropped. False when a file cannot be opened or the encoder fails; what was written
// so far stays. Blocks: run it off the main loop.
bool EncodeRecordingToMp3(const std::string& recordingPath, const std::string& mp3Path, int sampleRate);
