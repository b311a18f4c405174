#pragma once

#include <cstdint>
#include <cstdio>

// Voice clips are recorded as WAV and stored as AMR-NB (mode MR122, 32-byte frames behind "#!AMR\n").

// Encodes the samples of a WAV file (1 or 2 channels, 8 or 16 bits, as the caller says) into a new
// AMR file and returns the number of 20 ms frames written; 0 when either file cannot be opened. A
// last partial frame is dropped. A WAV file without a "data" chunk gives the magic alone.
int ConvertWavToAmrFile(const char* wavPath, const char* amrPath, int channels, int bitsPerSample);

// Leaves `file` at the first sample behind the "data" chunk's header; false when the file ends first.
bool SeekToWavSamples(std::FILE* file);

// Reads one 160-sample frame as 16-bit mono into `samples`; the number of items read, or 0 when the
// file held less than a whole frame or the format is not one of the four.
int ReadSpeechFrame(int16_t samples[160], std::FILE* file, int channels, int bitsPerSample);
