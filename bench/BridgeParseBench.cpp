// The bridge's dispatch over recorded calls of every form, up to its decision (nothing acted on),
// against only percent-decoding and parsing the JSON texts the calls carry: recognising the head
// and checking the arguments must add little to the JSON work a call needs anyway.
#include "web/bridge/BridgeCall.h"

#include "core/app/CommunitySite.h"

#include "base/Json.h"
#include "base/Text.h"

#include "Pair.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace bridge_parse_bench {

namespace {

// Builds a fixed list of 10,000 bridge URLs once and runs the two timed sides over it. One side
// gives each URL to web::parseBridgeCall and adds up the results; the other takes only the URLs
// with a JSON text, decodes them and parses that text. The list is constant and shared, so both
// sides meet the same calls in the same order. The second side finds its text through jsonStart
// and framed, not by searching the URL, so these two fields must stay true to how the URL was put
// together.
struct Recorded {
    std::string url;
    size_t jsonStart = 0; // 0: no JSON text
    bool framed = false;
};

// The list is built on the first call and kept for the life of the process, so later rounds only
// read it.
const std::vector<Recorded>& recorded()
{
    static const std::vector<Recorded> list = [] {
        std::vector<Recorded> out;
        auto json = [&](const std::string& head, const std::string& object, bool framed) {
            out.push_back({head + "?" + base::percentEncode(object) + (framed ? "#" : ""), head.size() + 1, framed});
        };
        // Each pass adds 22 calls, 10 plain and 12 with JSON, so the loop stops after 455 passes
        // with 10,010 calls.
        for (int i = 0; out.size() < 10000; ++i) {
            const std::string n = std::to_string(i);
            const std::string w = "vaz://wy.";
            const std::string share = R"({"imgUrl":"http://img.example.com/)" + n + R"(.jpg","title":"标题)" + n
                + R"(","text":"分享的内容 )" + n + R"(","url":"http://site.example.com/post/)" + n + R"("})";
            out.push_back({w + "getLocation"});
            out.push_back({w + "getAppSettings"});
            out.push_back({w + (i % 2 ? "getLogin" : "register")});
            out.push_back({w + "choseImage?" + std::to_string(i % 2)});
            out.push_back({w + "uploadImage?1?file:///tmp/velmora/pick" + n + ".jpg"});
            out.push_back({w + "scanQRCode?" + std::to_string(i % 3) + "?&scan=" + n});
            out.push_back({w + "showMsg?%E5%B7%B2%E4%BF%9D%E5%AD%98" + n});
            out.push_back({w + (i % 2 ? "hideTitleView" : "showTitleView")});
            out.push_back({w + "closeWindow"});
            out.push_back({w + "hideShareBtn"});
            json(w + "previewImage",
                R"({"current":"http://img.example.com/)" + n + R"(b.jpg","urls":["http://img.example.com/)" + n
                    + R"(a.jpg","http://img.example.com/)" + n + R"(b.jpg"]})",
                true);
            json(w + "openFile", R"({"fname":"报告)" + n + R"(.pdf","fid":")" + n + R"(","fsize":"20480","fmd5":"0cc175b9c0f1b6a831c399e269772661"})", true);
            json(w + "ajax", R"({"url":"http://api.example.com/list?page=)" + n + R"(","method":"GET","value":{"page":)" + n + R"(},"host":"api"})", true);
            json(w + "vlApi", R"({"action":"user/info","value":{"uid":)" + n + R"(},"host":"api"})", true);
            json(w + "shareToWechatMoments", share, true);
            json(w + "shareToQZone", share, true);
            json(w + "shareToQQ", share, true);
            json(w + "shareToWechat", share, true);
            json(w + "onShare", share, true);
            json(w + "shareToPost", R"({"title":"标题)" + n + R"(","text":"正文)" + n + R"("})", true);
            json(w + "exchange", R"({"integral":)" + n + R"(,"currency_id":"2","currency_type":"1"})", false);
            json(w + "pointsPay", R"({"integral":)" + n + R"(,"currency_id":"2","currency_type":"1","order_sn":"SN)" + n + R"("})", false);
        }
        // Cuts the 10 surplus calls, so the last pass keeps its plain calls, previewImage and
        // openFile.
        out.resize(10000);
        return out;
    }();
    return list;
}

const bench::Pair kBridgeParse("bridge-parse", [] {
    const std::string page = CommunitySite::communitySiteBase() + "bridge.html";
    return bench::Sides{[page] {
                            const std::string base = CommunitySite::communitySiteBase();
                            size_t handled = 0;
                            for (const Recorded& call : recorded()) {
                                web::BridgeCall read = web::parseBridgeCall(call.url);
                                // The dispatch first asks whether the caller is a site page.
                                if (!base::startsWith(page, base))
                                    continue;
                                handled += read.result();
                            }
                            // Keeps the sum in use, so the compiler cannot drop the work that led
                            // to it.
                            benchmark::DoNotOptimize(handled);
                            return handled > 0;
                        },
        [] {
            size_t objects = 0;
            for (const Recorded& call : recorded()) {
                if (call.jsonStart == 0)
                    continue;
                // The whole URL is decoded, yet jsonStart still fits, because the heads hold no
                // escapes and keep their length.
                std::optional<std::string> decoded = base::percentDecode(call.url);
                if (!decoded)
                    return false;
                std::string_view text(*decoded);
                // Leaves out the head and, for a framed call, the closing #, which would make the
                // JSON text invalid.
                text = text.substr(call.jsonStart, text.size() - call.jsonStart - (call.framed ? 1 : 0));
                std::optional<base::Json> object = base::parseJson(text);
                // A text that does not parse to an object is just not counted, while a failed
                // decode above ends the run with false.
                objects += object && object->is_object();
            }
            benchmark::DoNotOptimize(objects);
            return objects > 0;
        }};
});

} // namespace

} // namespace bridge_parse_bench
