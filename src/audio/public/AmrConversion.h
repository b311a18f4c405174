#pragma once

#include <cstdint>
#include <cstdio>

// Voice clips are recorded as WAV and stored as AMR-NB (single-channel storage: "#!AMR\n", then frames
// back to back; the client writes mode MR122 only, 32-byte frames with the header byte 0x3C).

// Encodes the samples of a WAV file (1 or 2 channels, 8 or 16 bits, as the caller says) into a new
// AMR file and returns the number of 20 ms frames written; 0 when either file cannot be opened. A
// last partial frame is dropped. A WAV file without a "data" chunk gives the magic alone.
int ConvertWavToAmrFile(const char* wavPath, const char* amrPath, int channels, int bitsPerSample);

// Leaves `file` at the first sample behind the "data" chunk's header; false when the file ends first.
bool SeekToWavSamples(std::FILE* file);

// Reads one 160-sample frame as 16-bit mono into `samples`; the number of items read, or 0 when the
// file held less than a whole frame or the format is not one of the four.
int ReadSpeechFrame(int16_t samples[160], std::FILE* file, int channels, int bitsPerSample);

// Decodes an AMR file into a new 8000 Hz 16-bit mono WAV file (a 48-byte header, then 320 bytes a
// frame) and returns the number of frames decoded into it. 0 and no WAV file when the AMR file cannot
// be read or lacks the magic; 0 when the WAV file cannot be created. Every frame is taken to share
// the first frame's header byte: bytes that differ from it between frames are skipped. A first frame
// of a mode without speech (8 to 15) decodes nothing. A frame cut short by the end is not decoded.
int ConvertAmrToWavFile(const char* amrPath, const char* wavPath);

// The longest AMR frame (mode MR122), header byte included.
inline constexpr int kLongestAmrFrame = 32;

// Writes the 48-byte header of a WAV file holding `frames` frames at the stream's position; false
// when the write fails.
bool WriteWavHeader(std::FILE* file, int frames);

// Reads the first frame: its header byte's mode gives the length of every later frame. 1 when a
// whole frame of a speech mode was read into `frame`, with `length` and `headerByte` set; else 0.
int ReadLeadingAmrFrame(
    std::FILE* file, unsigned char frame[kLongestAmrFrame], int& length, unsigned char& headerByte);

// Skips to the next byte equal to `headerByte` and reads the frame of `length` bytes it starts
// (`length` at most kLongestAmrFrame). 1 when a whole frame was read, 0 at the end of the file.
int ReadMatchingAmrFrame(
    std::FILE* file, unsigned char frame[kLongestAmrFrame], int length, unsigned char headerByte);
