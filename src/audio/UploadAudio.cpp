#include "audio/public/UploadAudio.h"

#include "base/RunLoop.h"

void UploadAudio::uploadWithFilePath(const std::string&, Progress, Completed completed)
{
    base::post([completed = std::move(completed)] {
        if (completed)
            completed(std::nullopt, net::HttpError{});
    });
}

void UploadAudio::uploadWithFilePath(const std::string& path, Completed completed)
{
    uploadWithFilePath(path, nullptr, std::move(completed));
}

void UploadAudio::uploadWithFilePath(const std::string& path)
{
    uploadWithFilePath(path, nullptr, nullptr);
}

UploadAudio::Outcome UploadAudio::readReply(const net::HttpResponse&)
{
    return {std::nullopt, net::HttpError{}};
}
