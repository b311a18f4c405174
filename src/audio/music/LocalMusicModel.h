#pragma once

#include <string>

// One row of the local-music picker: an MP3 file of the download folder.
struct LocalMusicModel {
    std::string MusicName;
    // Not filled for files of the download folder.
    std::string singer;
    std::string album;
    std::string assetURL;
    std::string mp3Path;
    // Seconds.
    float TotalTime = 0;
    // Bytes.
    float MusicSize = 0;
};
