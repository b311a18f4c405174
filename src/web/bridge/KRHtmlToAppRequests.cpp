// The bridge's page requests (ajax, vlApi) and attachment files (openFile).
#include "web/KRHtmlToApp.h"
#include "web/Routes.h"
#include "web/bridge/BridgeAnswers.h"

#include "core/app/AttachmentType.h"
#include "core/app/KRAPPObject.h"
#include "core/crypto/DesJsonField.h"
#include "core/net/ApiUrl.h"
#include "core/net/KRVNetRequest.h"
#include "core/net/NetRequest.h"
#include "core/net/NetRequestCommon.h"
#include "core/net/ReplyMessage.h"
#include "core/net/Transfer.h"
#include "core/store/localAttachment.h"
#include "core/util/QLLocalizable.h"
#include "uikit/controls/Praise.h"
#include "uikit/screens/ScreenRouter.h"

#include "base/Files.h"
#include "base/JsonValue.h"
#include "base/Localized.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "base/Text.h"
#include "base/UserDefaults.h"
#include "ui/AlertView.h"
#include "ui/ViewController.h"
#include "ui/WebView.h"

#include <cmath>
#include <utility>

namespace {

using Screen = KRHtmlToApp::Screen;
using WebViewRef = KRHtmlToApp::WebViewRef;

constexpr double kRequestsAjaxTimeout = 45;

struct RequestsState {
    double ajaxTimeout = kRequestsAjaxTimeout;
    KRHtmlToApp::AttachmentDownloader downloader;
};

RequestsState& requestsState()
{
    return base::Singleton<RequestsState>::instance();
}

// The page names the address; only the web's own schemes are fetched (the client would read a
// "file:" address from the disk).
bool requestsIsWebAddress(const std::string& url)
{
    const std::string lower = base::toLower(url.substr(0, 8));
    return lower.starts_with("http://") || lower.starts_with("https://");
}

// A text or number argument as its text; anything else (and a missing key) is empty.
std::string requestsArgument(const base::Json& object, const char* key)
{
    const base::Json* value = base::find(object, key);
    if (!value || !(value->is_string() || value->is_number()))
        return {};
    return base::stringValue(*value);
}

void requestsAlert(const std::string& message)
{
    ui::AlertView::make(localized("提示"), message, {}, localized("确定"))->show();
}

} // namespace

void KRHtmlToApp::ajax(const base::Json& object, const WebViewRef& webView)
{
    const std::string url = requestsArgument(object, "url");
    const std::string method = base::toUpper(requestsArgument(object, "method"));
    const base::Json* value = base::find(object, "value");
    const net::HttpParams parameters
        = value && value->is_object() ? NetRequestCommon::toParams(*value) : net::HttpParams();

    // The request keeps the asking web view until it answers.
    auto fail = [url, webView] { sharedKRHtmlToApp().handleFail(url, "", webView); };
    if (!requestsIsWebAddress(url)) {
        base::RunLoop::main().post(fail);
        return;
    }
    net::HttpRequest request = method == "POST" ? net::HttpRequest::postForm(url, parameters)
                                                : net::HttpRequest::get(url, parameters);
    request.timeout = requestsState().ajaxTimeout;
    request.acceptableContentTypes = {"text/html"};
    request.parseJson = true;
    transfer::send(std::move(request), [url, webView, fail](const net::HttpResponse& response) {
        if (response.ok() && response.json)
            sharedKRHtmlToApp().handleSuccess2(url, web::answerJson(*response.json), webView);
        else
            fail();
    });
}

void KRHtmlToApp::vlApi(const base::Json& object, const WebViewRef& webView)
{
    const std::string action = requestsArgument(object, "action");
    const base::Json* value = base::find(object, "value");
    NetRequest::urlStr(
        action, value && value->is_object() ? *value : base::Json(),
        [action, webView](const base::Json& reply) {
            sharedKRHtmlToApp().handleSuccess2(action, web::answerJson(reply), webView);
        },
        [action, webView](const net::HttpError&) { sharedKRHtmlToApp().handleFail(action, "", webView); });
}

std::string KRHtmlToApp::openFileName(const base::Json& file)
{
    // A name with nothing left after cleaning ("..", "/") is as good as none.
    const std::string name = base::cleanFileName(requestsArgument(file, "fname"));
    // The file's stored name when the page gives none.
    return name.empty() ? std::string(wire("默认名称")) : name;
}

void KRHtmlToApp::openFile(const base::Json& object, const Screen& vc)
{
    if (!object.is_object())
        return;
    // The id goes into the enciphered field as a JSON string, whatever the page sent.
    std::optional<base::Json> parameters
        = DesJsonField::parameters({{"file_id", requestsArgument(object, "fid")}});
    if (!parameters)
        return;
    KRHtmlToApp& shared = sharedKRHtmlToApp();
    if (!shared.vc() && vc)
        shared.setVc(vc);
    // A failed request for the address is silent.
    KRVNetRequest::postJSONWithBaseUrl(ApiUrl::v1BaseWithAction(ApiUrl::AttachmentToDownloadTheSecretKey()), "",
        *parameters, [object](const base::Json& reply) { openFileWithReply(object, reply); },
        [](const net::HttpError&) {});
}

void KRHtmlToApp::openFileWithReply(const base::Json& file, const base::Json& reply)
{
    if (!reply.is_object())
        return;
    if (retOf(reply) == 0) {
        requestsAlert(base::stringOr(reply, "msg", ""));
        return;
    }

    const std::string name = openFileName(file);
    const float size = base::floatValue(file, "fsize");
    std::shared_ptr<localAttachment> record = AttachmentType::downloadingRecord(
        name, std::isfinite(size) ? size : 0, requestsArgument(file, "fmd5"));

    const Screen vc = sharedKRHtmlToApp().vc();
    KRAPPObject& index = KRAPPObject::shareObject();
    // A file without a checksum is never taken for one already on the device.
    std::shared_ptr<localAttachment> present
        = record->fileMD5.empty() ? nullptr : index.haveFileWithMD5(record->fileMD5);
    if (present) {
        if (vc)
            ScreenRouter::shared().open(
                routes::kFilePreview, {{"url", present->AttachmentPath}}, vc, ScreenRouter::How::Push);
        return;
    }

    const std::string url = base::stringValue(reply, "download_url");
    auto failed = [record] { requestsAlert(base::replaceAll(localized("文件“%@”下载失败"), "%@", record->Name)); };
    // Only the web's own addresses are downloaded: a reply naming a local file copies nothing.
    const AttachmentDownloader& downloader = requestsState().downloader;
    if (!requestsIsWebAddress(url) || !downloader) {
        failed();
        return;
    }
    index.addFileModel(record);
    if (vc && vc->isViewLoaded())
        Praise::hudShowTextOnly(localized("下载中... 在 我-文件-下载页 查看"), vc->view());

    const std::string folder = AttachmentType::GetDownloadPath();
    AttachmentDownload download;
    download.url = url;
    download.folder = folder;
    download.name = name;
    download.success = [record] {
        record->downloadState = 2;
        base::UserDefaults& defaults = base::UserDefaults::standard();
        defaults.setBool(KRAPPObject::kUpdateFlagKey, true);
        defaults.synchronize();
        KRAPPObject::updateFileModelArrayComplete();
        requestsAlert(base::replaceAll(localized("文件“%@”下载成功"), "%@", record->Name));
    };
    download.failure = failed;
    // A name already taken in the folder is stored under a numbered one: the record names that file.
    const std::string stored = downloader(std::move(download));
    if (!stored.empty() && stored != name) {
        record->Name = stored;
        record->AttachmentPath = folder + "/" + stored;
    }
}

void KRHtmlToApp::setAttachmentDownloader(AttachmentDownloader downloader)
{
    requestsState().downloader = std::move(downloader);
}

void KRHtmlToApp::setAjaxTimeoutForTesting(double seconds)
{
    requestsState().ajaxTimeout = seconds > 0 ? seconds : kRequestsAjaxTimeout;
}
