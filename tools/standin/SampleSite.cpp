/*
 * Answers requests for the grade page, the help page and the viewer's pictures with HTML and JPEGs
 * built in the code. Each handler reads its service's path from the bundle, lets under() strip it
 * from the decoded request path and checks the segments left; nullopt means the address is not the
 * handler's own. The pages are put together as strings, with text from the request escaped. The
 * pictures come from one map filled on first use and only read afterwards, so the handlers can be
 * called in any order.
 */
#include "standin/SampleSite.h"

#include "base/Bundle.h"
#include "base/JsonValue.h"
#include "gfx/BitmapCanvas.h"
#include "gfx/Path.h"
#include "standin/HttpMessage.h"

#include <charconv>
#include <cmath>
#include <map>
#include <vector>

namespace standin {

namespace {

// "/site" of the bundle's "127.0.0.1:8790/site"; "" when the service has no path of its own.
std::string servicePath(const char* name)
{
    const std::string host = base::stringOr(base::Bundle::main().infoValue("VelmoraServices"), name, "");
    const size_t slash = host.find('/');
    return slash == std::string::npos ? std::string() : host.substr(slash);
}

// The path part of the target as sent, split at "/" and each segment decoded on its own, so an
// encoded "/" in a name stays inside its segment.
std::vector<std::string> segments(const Request& request)
{
    // under() sets only the path of its prefix request, so an empty target falls back to it.
    std::string_view path = request.target.empty() ? std::string_view(request.path) : request.target;
    path = path.substr(0, path.find_first_of("?#"));
    std::vector<std::string> out;
    while (!path.empty()) {
        // Only one slash is dropped per pass, so empty segments count: "/a//b" gives "a", "", "b",
        // and "/a/" gives "a", "". The handlers compare exact segment counts, so a trailing slash
        // makes an address a different one.
        path.remove_prefix(path.front() == '/' ? 1 : 0);
        const size_t slash = path.find('/');
        out.push_back(urlDecode(path.substr(0, slash), false));
        path.remove_prefix(slash == std::string_view::npos ? path.size() : slash);
    }
    return out;
}

// The prefix's segments ("/site" → {"site"}) lead the request's; the rest is returned.
std::optional<std::vector<std::string>> under(const Request& request, const std::string& prefix)
{
    // The prefix is split by the same function as the request, so both sides are decoded alike. An
    // empty prefix has no segments and leaves the whole path as the rest.
    Request prefixRequest;
    prefixRequest.path = prefix;
    const std::vector<std::string> head = segments(prefixRequest);
    std::vector<std::string> all = segments(request);
    // The size test must come first: std::equal reads head.size() elements of the request's list.
    if (all.size() < head.size() || !std::equal(head.begin(), head.end(), all.begin()))
        return std::nullopt;
    all.erase(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(head.size()));
    return all;
}

// The whole text must be a number: "", "12a", "+5" and a value too large for long long all give
// nullopt, while "-5" is accepted.
std::optional<long long> integer(const std::string& text)
{
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Works one character at a time, so the "&" of an entity just written is not escaped again: "a<b"
// becomes "a&lt;b". Bytes of UTF-8 text pass through unchanged.
std::string escapeHtml(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// The experience each grade starts at.
constexpr long long kGradeFloors[] = {0, 20, 50, 100, 160, 240, 330, 500, 800, 1200};
// Taken from the table, so the loops over the grades follow when a floor is added. The floors must
// stay in ascending order for gradeOf().
constexpr int kGrades = static_cast<int>(std::size(kGradeFloors));

// Grades count from 1, so kGradeFloors[grade] is the floor of the next grade. With 120 experience
// the loop passes 20, 50 and 100 and stops at 160, giving grade 4. A negative value stays at grade
// 1, and the bound keeps 1200 and more at grade 10.
int gradeOf(long long experience)
{
    int grade = 1;
    while (grade < kGrades && experience >= kGradeFloors[grade])
        ++grade;
    return grade;
}

Reply notFound()
{
    return Reply::json({{"ret", 0}, {"msg", "not found"}}, 404);
}

// ---- The viewer's pictures ----

struct Scene {
    // pictures() fills these fields by position, so their order, and that of the colours, must
    // match the lists there.
    int width;
    int height;
    gfx::Color skyTop, skyBottom, sun, far, near, water;
};

// A landscape, so a picture turned on its side or upside down is plain to see: sky at the top, the
// sun to the upper right, hills and a lake below.
gfx::Image drawScene(const Scene& scene)
{
    // Places and sizes below are shares of the width and height, so one drawing serves both wide
    // and tall pictures.
    const double w = scene.width, h = scene.height;
    gfx::BitmapCanvas canvas({w, h}, 1);
    gfx::Painter& painter = canvas.painter();
    painter.drawLinearGradient({{0, scene.skyTop}, {1, scene.skyBottom}}, {0, 0}, {0, h * 0.7}, true, true);
    // The radius goes by the shorter side, which keeps the sun a circle that fits: 0.09 of 1536 is
    // about 138 for large.jpg.
    const double sun = std::min(w, h) * 0.09;
    painter.setFillColor(scene.sun);
    painter.fillEllipse({w * 0.78 - sun, h * 0.2 - sun, 2 * sun, 2 * sun});
    // Fills the area between a sine crest of 65 points and the bottom edge. The crest moves
    // between base - height and base, so the far hills reach from 0.40 to 0.62 of the picture's
    // height.
    const auto hills = [&](double base, double height, double waves, double phase, const gfx::Color& color) {
        gfx::Path path;
        path.moveTo({0, h});
        for (int i = 0; i <= 64; ++i) {
            const double x = w * i / 64;
            path.lineTo({x, base - height * (0.5 + 0.5 * std::sin(waves * 2 * M_PI * x / w + phase))});
        }
        path.lineTo({w, h});
        path.close();
        painter.setFillColor(color);
        painter.fillPath(path);
    };
    // Painted from back to front: the near hills cover the feet of the far ones, and the water
    // covers everything below 0.8 of the height.
    hills(h * 0.62, h * 0.22, 1.3, 0.4, scene.far);
    hills(h * 0.74, h * 0.12, 2.1, 2.0, scene.near);
    painter.setFillColor(scene.water);
    painter.fillRect({0, h * 0.8, w, h * 0.2});
    // Ripples on the lake, finer towards the shore.
    painter.setFillColor(gfx::Color::white(1, 0.35));
    // Six rows from 0.83 to 0.97 of the height, each with longer strokes than the one above. The
    // start shifts by 0.07 of the width per row, wrapped at the 0.21 spacing, so strokes do not
    // line up from one row to the next.
    for (int row = 0; row < 6; ++row) {
        const double y = h * (0.83 + row * 0.028);
        const double length = w * (0.05 + row * 0.012);
        for (double x = std::fmod(row * w * 0.07, w * 0.21); x < w; x += w * 0.21)
            painter.fillRect({x, y, length, std::max(1.0, h * 0.004)});
    }
    return canvas.image();
}

// A picture's encoded bytes and the seconds its reply is to take; 0 unless one is given.
struct Picture {
    std::string bytes;
    double seconds = 0;
};

// The static is built by the first call, and C++ makes other threads wait until it is complete.
// The reference stays valid for the life of the program.
const std::map<std::string, Picture>& pictures()
{
    static const std::map<std::string, Picture> all = [] {
        // A failed encoding leaves empty bytes, which viewerPicture() treats like an unknown name.
        const auto jpeg = [](const Scene& scene) { return drawScene(scene).jpegData(0.85).value_or(""); };
        std::map<std::string, Picture> out;
        out["large.jpg"] = {jpeg({2048, 1536, gfx::Color::rgb(38, 92, 178), gfx::Color::rgb(250, 190, 120),
            gfx::Color::rgb(255, 236, 160), gfx::Color::rgb(86, 104, 140), gfx::Color::rgb(46, 96, 64),
            gfx::Color::rgb(40, 110, 150)})};
        out["small1.jpg"] = {jpeg({640, 480, gfx::Color::rgb(120, 190, 240), gfx::Color::rgb(220, 240, 250),
            gfx::Color::rgb(255, 250, 210), gfx::Color::rgb(120, 160, 120), gfx::Color::rgb(70, 130, 60),
            gfx::Color::rgb(60, 140, 190)})};
        out["slow.jpg"] = {jpeg({1024, 768, gfx::Color::rgb(24, 26, 60), gfx::Color::rgb(120, 70, 120),
                               gfx::Color::rgb(240, 240, 220), gfx::Color::rgb(50, 50, 80),
                               gfx::Color::rgb(30, 36, 50), gfx::Color::rgb(40, 50, 90)}),
            kSlowPictureSeconds};
        out["small2.jpg"] = {jpeg({480, 640, gfx::Color::rgb(250, 150, 90), gfx::Color::rgb(255, 220, 150),
            gfx::Color::rgb(255, 90, 60), gfx::Color::rgb(140, 80, 90), gfx::Color::rgb(90, 60, 50),
            gfx::Color::rgb(170, 100, 80)})};
        return out;
    }();
    return all;
}

} // namespace

std::optional<Reply> gradePage(const Request& request)
{
    auto rest = under(request, servicePath("site_host"));
    // The length is tested before the segments are read. From here on the address counts as a
    // grade page, so a wrong number of segments or a bad number is a 404 rather than nullopt.
    if (!rest || rest->size() < 3 || (*rest)[0] != "app" || (*rest)[2] != "level")
        return std::nullopt;
    if (rest->size() != 7)
        return notFound();
    const std::string& name = (*rest)[4];
    const auto uid = integer((*rest)[3]);
    const auto image = integer((*rest)[5]);
    const auto experience = integer((*rest)[6]);
    if (!uid || !image || !experience)
        return notFound();

    // With 120 experience the grade is 4 and the page says 160 - 120 = 40 are missing for LV5. The
    // top grade has no next floor in the table, hence the separate branch.
    const int grade = gradeOf(*experience);
    std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + escapeHtml(name)
        + " · LV" + std::to_string(grade) + "</title></head><body>";
    html += "<p>会员 " + std::to_string(*uid) + "，头像 " + std::to_string(*image) + "，当前经验 "
        + std::to_string(*experience) + "。";
    if (grade < kGrades)
        html += "距 LV" + std::to_string(grade + 1) + " 还差 "
            + std::to_string(kGradeFloors[grade] - *experience) + " 经验。";
    else
        html += "已是最高等级。";
    html += "</p><h2>等级规则</h2><p>签到 +5，发帖 +10，回复 +2，帖子加精 +50 经验。</p><ul>";
    for (int i = 0; i < kGrades; ++i)
        html += "<li>LV" + std::to_string(i + 1) + " " + std::to_string(kGradeFloors[i]) + " 经验</li>";
    html += "</ul></body></html>";
    return Reply::text(html, "text/html; charset=utf-8");
}

std::optional<Reply> helpPage(const Request& request)
{
    auto rest = under(request, servicePath("site_host"));
    if (!rest || rest->size() != 1 || (*rest)[0] != "help.php" || request.param("act") != "dividedrules")
        return std::nullopt;
    const std::string channel = escapeHtml(request.param("channel_id"));
    std::string html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><meta name=\"viewport\" "
                       "content=\"width=device-width\"><title>频道规则</title></head>"
                       "<body style=\"font-family:sans-serif;padding:12px;background:#e6e6e6\">";
    html += "<h2>付费频道收益分成规则</h2><p>频道 " + channel + "</p><ol>";
    html += "<li>付费话题的收入按创建频道时设定的比例，在平台与频道创建者之间分成。</li>";
    html += "<li>付费浏览频道（人民币）平台分成为 0%～80%，其余归创建者；积分浏览频道为 0%～100%。</li>";
    html += "<li>分成在每笔购买完成后结算，创建者的收入可在钱包中查看并提现。</li>";
    html += "<li>频道被举报并核实违规的，当期收入暂停结算。</li>";
    html += "</ol><p>应用：" + escapeHtml(request.param("app_kind")) + "</p></body></html>";
    return Reply::text(html, "text/html; charset=utf-8");
}

std::optional<Reply> viewerPicture(const Request& request)
{
    auto rest = under(request, servicePath("image_host"));
    if (!rest || rest->size() != 2 || (*rest)[0] != "viewer")
        return std::nullopt;
    const auto& all = pictures();
    auto found = all.find((*rest)[1]);
    if (found == all.end() || found->second.bytes.empty())
        return std::nullopt;
    Reply reply = bytesReply(found->second.bytes, "image/jpeg", request.header("Range"));
    // 0 for the other pictures; only slow.jpg has a time of its own.
    reply.pace = found->second.seconds;
    return reply;
}

} // namespace standin
