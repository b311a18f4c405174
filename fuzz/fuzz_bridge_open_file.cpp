// Any reply to a page's download-address request, for any file arguments: nothing may crash, nothing
// is downloaded but a web address, every name and record stays inside the download folder, and no
// screen opens (there is no asking screen).
#include "web/KRHtmlToApp.h"

#include "FuzzHome.h"
#include "FuzzReader.h"

#include "base/Clock.h"
#include "base/Files.h"
#include "base/Json.h"
#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "base/Text.h"
#include "core/app/AttachmentType.h"
#include "core/app/KRAPPObject.h"
#include "core/store/localAttachment.h"
#include "net/HttpClient.h"
#include "ui/UIDriver.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace fuzz_bridge_open_file {

namespace {

std::string downloadFolder;

using fuzz::Reader;

// A plain name of the download folder: one name that climbs nowhere.
bool insideFolder(const std::string& path)
{
    if (!path.starts_with(downloadFolder + "/"))
        return false;
    const std::string_view name = std::string_view(path).substr(downloadFolder.size() + 1);
    return !name.empty() && name.find('/') == std::string_view::npos && name != "." && name != "..";
}

// JSON when the bytes are JSON, else the bytes as one text.
base::Json valueOf(const std::string& bytes)
{
    if (auto json = base::parseJson(bytes))
        return *json;
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::privateHome();
    base::RunLoop::resetMain(std::make_shared<base::VirtualClock>());
    downloadFolder = AttachmentType::GetDownloadPath();
    KRHtmlToApp::setAttachmentDownloader([](KRHtmlToApp::AttachmentDownload download) {
        const std::string scheme = base::toLower(download.url.substr(0, 8));
        if (!scheme.starts_with("http://") && !scheme.starts_with("https://"))
            __builtin_trap();
        if (download.folder != downloadFolder || !insideFolder(download.folder + "/" + download.name))
            __builtin_trap();
        return std::string();
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Reader in(data, size);
    const uint8_t flags = in.byte();
    const base::Json arguments = valueOf(in.chunk());
    const std::string replyBytes = in.chunk();

    // The file's arguments: an object from the input, or its text as the name.
    base::Json file = arguments.is_object() ? arguments : base::Json{{"fname", arguments}};
    // A file with some digest is on the device now and then.
    KRAPPObject& index = KRAPPObject::shareObject();
    if (flags & 0x01) {
        auto present = std::make_shared<localAttachment>();
        present->Name = "present";
        present->AttachmentPath = downloadFolder + "/present";
        present->fileMD5 = base::stringValue(file.value("fmd5", base::Json()));
        index.addFileModel(present);
    }

    // Only what the client would parse reaches the handling: any JSON, object or not.
    if (auto reply = base::parseJson(replyBytes))
        KRHtmlToApp::openFileWithReply(file, *reply);
    else if (flags & 0x02)
        KRHtmlToApp::openFileWithReply(file, replyBytes);

    for (const auto& record : index.fileModelArrM()) {
        if (!record || !insideFolder(record->AttachmentPath) || record->Name.empty())
            __builtin_trap();
    }
    if (!insideFolder(downloadFolder + "/" + KRHtmlToApp::openFileName(file)))
        __builtin_trap();
    index.removeAllFileModels();
    ui::UIDriver().dismissAlerts();
    base::RunLoop::main().advance(1);
    // Nothing was sent: there is no download and no screen to ask from.
    if (net::HttpClient::shared().activeCount() != 0)
        __builtin_trap();
    return 0;
}

} // namespace fuzz_bridge_open_file
