// The post page's reply list. "post-replies-page": a 200-reply page of the sample's long thread (a
// third answered, faces, picture tags and links) goes from its bytes to reply models, sized rows and a
// rendered first screen at 375 × 667 @2x; the anchor parses the same bytes, lays the same texts out
// with pango (same fonts, widths and spacing) and draws the first screen's texts and pictures with
// cairo. "post-replies-scroll": frames scrolling that list (cells reused, filled, rendered) against
// pango and cairo drawing the same visible rows.
#include "models/replies/KRReply.h"
#include "models/replies/KRSubReply.h"
#include "postpage/page/PostViewController.h"
#include "richtext/core/KRCoreTextRegularMatch.h"
#include "standin/StandinServer.h"

#include "base/Json.h"
#include "base/JsonValue.h"
#include "base/RunLoop.h"
#include "base/Singleton.h"
#include "core/net/ApiUrl.h"
#include "gfx/BitmapCanvas.h"
#include "gfx/Font.h"
#include "gfx/TextEngine.h"
#include "ui/Application.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/Window.h"

#include "../../tests/postpage/PostPageProbe.h"
#include "Pair.h"
#include "SampleAnswers.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace post_replies_bench {

namespace {

constexpr double kWidth = 375, kHeight = 667, kScale = 2;
constexpr double kBarHeight = 64, kBottomBar = 50, kSectionHeader = 35;
constexpr int kReplies = 200;
const char* const kThread = "900002";

// The reply page's bytes. Its links name another host than the community site's, so they stay links
// and load no cards.
std::string pageBytes()
{
    return bench::sampleAnswer({{"action", "lbbs/post_replys"}, {"post_id", kThread}, {"begin", "0"},
        {"len", std::to_string(kReplies)}, {"need_imgs", "yes"}});
}

// The frame offset of a steady scroll down the list and back up.
double offsetOf(int64_t frame, double top, double bottom)
{
    // The floor of 1 keeps the fmod divisor above zero when the list fits its screen and bottom is
    // not past top.
    const double span = std::max(1.0, bottom - top);
    // Each frame moves 9 points along a path of twice the span, and the second half is mirrored
    // back. With top 0 and bottom 100, frame 10 is at 90, while frame 12 has travelled 108 and so
    // sits at 200 - 108 = 92.
    const double travel = std::fmod(static_cast<double>(frame) * 9.0, 2 * span);
    return top + (travel < span ? travel : 2 * span - travel);
}

// ---- Ours: the post page itself ----

class Page {
public:
    // Brings the page up once, outside the timed calls. On failure it fills `error` and returns
    // false, and the destructor copes with whatever was built by then.
    bool start(std::string& error)
    {
        base::resetProcessState();
        ui::Screen::main().setSize({kWidth, kHeight});
        // The stand-in serves the post and the pictures, which the image cache keeps once loaded.
        server_ = std::make_unique<standin::Server>();
        if (!server_->start("127.0.0.1", 0)) {
            error = "the stand-in did not start";
            return false;
        }
        server_->loadSample(bench::sampleFolder());
        ApiUrl::setServiceHost(server_->hostPort());
        bytes_ = pageBytes();

        postpage::PostOpening opening;
        opening.postId = kThread;
        page_ = std::make_shared<PostViewController>(opening);
        window_ = std::make_shared<ui::Window>();
        window_->setRootViewController(std::make_shared<ui::NavigationController>(page_));
        window_->makeKeyAndVisible();
        // The wait can also end at its limit with nothing loaded, which is why the list is checked
        // again right after it.
        base::RunLoop::main().runUntil([&] { return !PostPageProbe(*page_).replyList().empty(); }, 10);
        if (PostPageProbe(*page_).replyList().empty()) {
            error = "the post did not load";
            return false;
        }
        if (!load())
            return false;
        // Pictures and heads arrive, then stay in memory.
        for (int i = 0; i < 40; ++i) {
            // The condition is never true, so each turn runs the loop for its whole 0.05: 40 turns
            // make 2 seconds of loading, with a render after each.
            base::RunLoop::main().runUntil([] { return false; }, 0.05);
            render();
        }
        return true;
    }

    // The window and the server are null if start() gave up early. Both are shut down before the
    // process state is reset, while the members themselves are released only after this body.
    ~Page()
    {
        if (window_)
            window_->setVisible(false);
        if (server_)
            server_->stop();
        base::resetProcessState();
    }

    // A reply page replaces the rows, as an order switch does.
    bool load()
    {
        // Without the clearing, rows of the earlier run would still be there when the same bytes
        // are handled again, and each run would work on a longer list.
        PostPageProbe(*page_).replyList().clear();
        auto reply = base::parseJson(bytes_);
        if (!reply)
            return false;
        PostPageProbe(*page_).replies().handleReplyForTesting(*reply);
        // Every reply's row and its sub-replies' rows.
        if (PostPageProbe(*page_).replyList().size() <= static_cast<size_t>(kReplies))
            return false;
        // The screen starts at the list: the post's header above it is not this pair's work.
        const auto& table = PostPageProbe(*page_).tableView();
        // The section's position depends on the heights of what lies above it, so the layout comes
        // first. Section 1 is where the replies begin, and its top is also the upper end of the
        // scroll in frame().
        table->layoutIfNeeded();
        top_ = table->rectForSection(1).origin.y;
        table->setContentOffset({0, top_});
        return true;
    }

    void render()
    {
        // The canvas is kept from frame to frame, so the white fill covers the previous frame's
        // pixels. Coordinates are points; the canvas holds 750 × 1334 pixels.
        canvas_.painter().setFillColor(gfx::Color::white(1));
        canvas_.painter().fillRect({0, 0, kWidth, kHeight});
        ui::Application::shared().render(canvas_.painter(), {kWidth, kHeight});
    }

    // One timed run of the page pair: parsing, models, row sizes and one render. A failed load
    // returns false instead of timing an empty screen.
    bool firstScreen()
    {
        if (!load())
            return false;
        render();
        return true;
    }

    // One timed scroll step. Only the offset changes between calls; the rows stay those of the
    // last load(), and frame_ carries the position on from call to call.
    bool frame()
    {
        const auto& table = PostPageProbe(*page_).tableView();
        table->setContentOffset({0, offsetOf(frame_++, top_, table->maximumContentOffset().y)});
        render();
        return true;
    }

    const std::string& bytes() const { return bytes_; }

    // The sizes the page gave each reply's pictures, reply by reply.
    std::vector<std::vector<gfx::Size>> pictureSizes() const
    {
        std::vector<std::vector<gfx::Size>> sizes;
        for (const auto& row : PostPageProbe(*page_).replyList()) {
            auto reply = std::dynamic_pointer_cast<KRReply>(row);
            if (!reply)
                continue;
            // A reply without pictures still gets an empty entry, so that index n stays the n-th
            // reply; the anchor looks sizes up by that index. Rows that are not a KRReply add no
            // entry.
            sizes.emplace_back();
            for (const auto& element : reply->regularMatchArray)
                if (element->kind == KRCoreTextRegularMatch::Picture)
                    sizes.back().push_back(element->rect.size);
        }
        return sizes;
    }

private:
    std::unique_ptr<standin::Server> server_;
    std::shared_ptr<PostViewController> page_;
    std::shared_ptr<ui::Window> window_;
    gfx::BitmapCanvas canvas_{{kWidth, kHeight}, kScale};
    std::string bytes_;
    double top_ = 0;
    int64_t frame_ = 0;
};

// ---- The anchor: pango and cairo on the same texts and pictures ----

class Anchor {
public:
    // The pictures are drawn at the sizes the page gave them.
    Anchor(std::string bytes, const std::vector<std::vector<gfx::Size>>& pictureSizes)
        : bytes_(std::move(bytes))
    {
        // The same 750 × 1334 pixels as the page's canvas. Both handles are made before the parse
        // can return early, so the destructor can always release them.
        surface_ = cairo_image_surface_create(
            CAIRO_FORMAT_ARGB32, static_cast<int>(kWidth * kScale), static_cast<int>(kHeight * kScale));
        cairo_ = cairo_create(surface_);
        auto reply = base::parseJson(bytes_);
        const base::Json* list = reply ? base::find(*reply, "list") : nullptr;
        if (!list || !list->is_array())
            return;
        for (const auto& item : *list) {
            // Counts the replies stored so far, which is this reply's index in pictureSizes.
            // Sub-reply lines are left out: after a first reply with two of them rows_ holds 3
            // rows, yet the next reply's index is 1.
            const size_t reply
                = std::count_if(rows_.begin(), rows_.end(), [](const Row& row) { return !row.sub; });
            const auto* sizes = reply < pictureSizes.size() ? &pictureSizes[reply] : nullptr;
            Row row;
            row.name = base::stringValue(item, "user_name");
            row.time = "12-14 08:30";
            row.avatar = picture(base::stringValue(item, "tx_id"));
            const std::string content = base::stringValue(item, "content");
            // Each text element becomes a layout of its own and each picture keeps its order
            // within the reply, since sizes are matched by that order. Elements of other kinds are
            // dropped.
            for (const auto& element : KRCoreTextRegularMatch::arrayFromString(content)) {
                if (element->kind == KRCoreTextRegularMatch::Text)
                    row.texts.push_back(element->string);
                else if (element->kind == KRCoreTextRegularMatch::Picture) {
                    // Drops the first 5 characters and the last one, leaving the picture's id: a
                    // string of 12 characters gives the 6 from index 5 to 10.
                    const std::string id = element->string.substr(5, element->string.size() - 6);
                    const size_t at = row.pictures.size();
                    const gfx::Size size = sizes && at < sizes->size() ? (*sizes)[at] : gfx::Size{};
                    row.pictures.push_back({picture(id), size.width, size.height});
                }
            }
            rows_.push_back(std::move(row));
            for (const auto& sub : item["sub_list"]) {
                Row line;
                line.sub = true;
                line.texts.push_back(base::stringValue(sub, "user_name") + ": "
                    + base::stringValue(sub, "content") + "   12-14 08:31 [f107]");
                rows_.push_back(std::move(line));
            }
        }
        // Row heights once, for the scroll frames.
        for (auto& row : rows_)
            row.height = measure(row, nullptr);
        for (const auto& row : rows_)
            listHeight_ += row.height;
    }

    ~Anchor()
    {
        // The map owns the pictures; the rows only borrow the pointers. Ids whose file did not
        // load are held as null.
        for (auto& [id, surface] : pictures_)
            if (surface)
                cairo_surface_destroy(surface);
        cairo_destroy(cairo_);
        cairo_surface_destroy(surface_);
    }
    // The destructor frees raw cairo handles, so a copy would free them a second time.
    Anchor(const Anchor&) = delete;
    Anchor& operator=(const Anchor&) = delete;

    // The same bar as Page::load(): more rows than replies, so at least one sub-reply line was
    // read. It is false as well when the constructor could not parse the bytes.
    bool ready() const { return rows_.size() > static_cast<size_t>(kReplies); }

    bool firstScreen()
    {
        auto reply = base::parseJson(bytes_);
        if (!reply)
            return false;
        // The parsed value is not used further, as the rows were built in the constructor; this
        // keeps the compiler from dropping the parse from the timed work.
        benchmark::DoNotOptimize(reply);
        // Every row laid out, as the page sizes every row of the page.
        std::vector<std::vector<PangoLayout*>> layouts(rows_.size());
        double total = 0;
        for (size_t i = 0; i < rows_.size(); ++i)
            total += measure(rows_[i], &layouts[i]);
        benchmark::DoNotOptimize(total);
        // The layouts are drawn from before they are released below, and they are indexed like
        // rows_, which draw() relies on.
        draw(0, &layouts);
        for (auto& row : layouts)
            for (PangoLayout* layout : row)
                g_object_unref(layout);
        return true;
    }

    bool frame()
    {
        // The list shows through 667 - 64 - 50 = 553 points. A list of 2000 points plus its
        // 35-point header therefore scrolls to 2000 + 35 - 553 = 1482 at most, and a list shorter
        // than the gap stays at 0.
        const double visible = kHeight - kBarHeight - kBottomBar;
        draw(offsetOf(frame_++, 0, std::max(0.0, listHeight_ + kSectionHeader - visible)), nullptr);
        return true;
    }

private:
    struct Picture {
        cairo_surface_t* surface = nullptr;
        double width = 0;
        double height = 0;
    };
    struct Row {
        bool sub = false;
        std::string name;
        std::string time;
        cairo_surface_t* avatar = nullptr;
        std::vector<std::string> texts;
        std::vector<Picture> pictures;
        double height = 0;
    };

    // Loads a picture once per id and shares it between rows. A failed load is remembered as null,
    // so a missing file is not tried again.
    cairo_surface_t* picture(const std::string& id)
    {
        auto found = pictures_.find(id);
        if (found != pictures_.end())
            return found->second;
        cairo_surface_t* surface
            = cairo_image_surface_create_from_png((bench::sampleFolder() + "/images/" + id + ".png").c_str());
        // Cairo reports a failed load through an error surface rather than a null pointer, so it
        // is destroyed here and replaced with null, which paint() skips.
        if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(surface);
            surface = nullptr;
        }
        return pictures_[id] = surface;
    }

    // The caller owns the returned layout and must unref it. Width and spacing come in points and
    // are turned into pango units; the wrap mode breaks inside a word only when the word does not
    // fit a line.
    PangoLayout* layout(const std::string& text, const gfx::Font& font, double width, double spacing) const
    {
        PangoLayout* layout = pango_layout_new(gfx::detail::TextEngine::shared().context());
        pango_layout_set_font_description(layout, gfx::detail::TextEngine::shared().description(font));
        pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_spacing(layout, static_cast<int>(spacing * PANGO_SCALE));
        pango_layout_set_text(layout, text.data(), static_cast<int>(text.size()));
        return layout;
    }

    // The row's height; its layouts go to `keep` (or are dropped).
    double measure(const Row& row, std::vector<PangoLayout*>* keep) const
    {
        const double width = kWidth - 72;
        // Must match the steps in draw(): a reply's text starts 57 points down and 3 are left
        // below it, a sub-reply has just the 3. A reply with a 20-point text and a 108-point
        // picture is 60 + 20 + 108 = 188 high.
        double height = row.sub ? 3 : 60;
        for (const auto& text : row.texts) {
            PangoLayout* laid = layout(text, row.sub ? small_ : body_, width, row.sub ? 4 : 6);
            PangoRectangle logical;
            pango_layout_get_extents(laid, nullptr, &logical);
            height += static_cast<double>(logical.height) / PANGO_SCALE;
            if (keep)
                keep->push_back(laid);
            else
                g_object_unref(laid);
        }
        for (const auto& picture : row.pictures)
            height += picture.height;
        return height;
    }

    // Draws in the context's current colour, so callers set it first. The layout is made anew at
    // each call, even on the first screen, where the row texts use kept ones.
    void text(const std::string& words, const gfx::Font& font, double x, double y, double width)
    {
        PangoLayout* laid = layout(words, font, width, 0);
        cairo_move_to(cairo_, x, y);
        pango_cairo_show_layout(cairo_, laid);
        g_object_unref(laid);
    }

    void paint(cairo_surface_t* surface, double x, double y, double width, double height)
    {
        // Besides missing pictures this turns away empty sizes, since a scale of zero would put
        // the cairo context into an error state that stops all later drawing.
        if (!surface || width <= 0 || height <= 0)
            return;
        cairo_save(cairo_);
        cairo_rectangle(cairo_, x, y, width, height);
        cairo_clip(cairo_);
        // Moving before scaling puts the picture's corner at x, y. A surface 76 pixels wide drawn
        // 38 wide is scaled by 0.5, and the clip keeps cairo_paint within the rectangle.
        cairo_translate(cairo_, x, y);
        cairo_scale(cairo_, width / cairo_image_surface_get_width(surface),
            height / cairo_image_surface_get_height(surface));
        cairo_set_source_surface(cairo_, surface, 0, 0);
        cairo_paint(cairo_);
        cairo_restore(cairo_);
    }

    // The screen with the list scrolled by `offset`: bar, section header, the visible rows, bottom bar.
    // Rows without kept layouts are laid out as they are drawn.
    void draw(double offset, std::vector<std::vector<PangoLayout*>>* kept)
    {
        // The context lives across frames, so without the reset the scale of 2 would multiply with
        // each draw.
        cairo_identity_matrix(cairo_);
        cairo_scale(cairo_, kScale, kScale);
        cairo_set_source_rgb(cairo_, 1, 1, 1);
        cairo_paint(cairo_);

        const double bottom = kHeight - kBottomBar;
        // The list's top in screen points, negative once scrolled past the bar: an offset of 100
        // gives 64 - 100 = -36, so the section header ends at -1 and is skipped, and the first row
        // starts there.
        double y = kBarHeight - offset;
        cairo_save(cairo_);
        cairo_rectangle(cairo_, 0, kBarHeight, kWidth, bottom - kBarHeight);
        cairo_clip(cairo_);
        if (y + kSectionHeader > kBarHeight) {
            cairo_set_source_rgb(cairo_, 247 / 255.0, 248 / 255.0, 248 / 255.0);
            cairo_rectangle(cairo_, 0, y, kWidth, kSectionHeader);
            cairo_fill(cairo_);
            cairo_set_source_rgb(cairo_, 120 / 255.0, 120 / 255.0, 120 / 255.0);
            text("热门讨论", header_, 15, y + 8, 200);
        }
        y += kSectionHeader;
        for (size_t i = 0; i < rows_.size() && y < bottom; ++i) {
            const Row& row = rows_[i];
            // Rows wholly under the bar only advance y, and the loop ends at the first row
            // starting at or below the bottom bar, so text is laid out or drawn just for visible
            // rows.
            if (y + row.height <= kBarHeight) {
                y += row.height;
                continue;
            }
            double at = y;
            if (!row.sub) {
                paint(row.avatar, 15, y + 12, 38, 38);
                cairo_set_source_rgb(cairo_, 50 / 255.0, 50 / 255.0, 50 / 255.0);
                text(row.name, body_, 62, y + 12, 200);
                cairo_set_source_rgb(cairo_, 170 / 255.0, 170 / 255.0, 170 / 255.0);
                text(row.time, small_, 62, y + 32, 200);
                at += 57;
            }
            cairo_set_source_rgb(cairo_, 50 / 255.0, 50 / 255.0, 50 / 255.0);
            for (size_t t = 0; t < row.texts.size(); ++t) {
                // Kept layouts were made by measure() with this same font, width and spacing. The
                // two calls must stay alike, or the drawn text would not fit the row height.
                PangoLayout* laid = kept
                    ? (*kept)[i][t]
                    : layout(row.texts[t], row.sub ? small_ : body_, kWidth - 72, row.sub ? 4 : 6);
                cairo_move_to(cairo_, 62, at);
                pango_cairo_show_layout(cairo_, laid);
                PangoRectangle logical;
                pango_layout_get_extents(laid, nullptr, &logical);
                at += static_cast<double>(logical.height) / PANGO_SCALE;
                // Only layouts made here are released; kept ones belong to firstScreen(), which
                // frees them after the draw.
                if (!kept)
                    g_object_unref(laid);
            }
            for (const auto& picture : row.pictures) {
                // A picture's height includes 4 points of space above and 4 below, so one of 108
                // points is drawn 100 high. One of 8 or less is not drawn but still takes its
                // height.
                paint(picture.surface, 62, at + 4, picture.width, picture.height - 8);
                at += picture.height;
            }
            cairo_set_source_rgb(cairo_, 230 / 255.0, 230 / 255.0, 230 / 255.0);
            // Half a point is one pixel at the scale of 2.
            cairo_rectangle(cairo_, 0, y + row.height - 0.5, kWidth, 0.5);
            cairo_fill(cairo_);
            y += row.height;
        }
        // Lifts the clip to the list's area; the bars drawn next lie outside it and would
        // otherwise not appear.
        cairo_restore(cairo_);

        cairo_set_source_rgb(cairo_, 248 / 255.0, 248 / 255.0, 248 / 255.0);
        cairo_rectangle(cairo_, 0, 0, kWidth, kBarHeight);
        cairo_rectangle(cairo_, 0, bottom, kWidth, kBottomBar);
        cairo_fill(cairo_);
        cairo_set_source_rgb(cairo_, 50 / 255.0, 50 / 255.0, 50 / 255.0);
        text("查看话题", title_, kWidth / 2 - 36, 20 + 11, 120);
        text("我也来说一句...", small_, 60, bottom + 17, 200);
        cairo_surface_flush(surface_);
    }

    std::string bytes_;
    cairo_surface_t* surface_ = nullptr;
    cairo_t* cairo_ = nullptr;
    std::map<std::string, cairo_surface_t*> pictures_;
    std::vector<Row> rows_;
    // The rows alone; frame() adds the section header.
    double listHeight_ = 0;
    int64_t frame_ = 0;
    gfx::Font body_ = gfx::Font::systemFont(14);
    gfx::Font small_ = gfx::Font::systemFont(12);
    gfx::Font header_ = gfx::Font::systemFont(15);
    gfx::Font title_ = gfx::Font::systemFont(17);
};

// Both pairs start the page the same way.
bench::Sides sides(bool scroll)
{
    if (bench::temporaryHome().empty())
        return bench::Sides{{}, {}, "no home folder"};
    auto page = std::make_shared<Page>();
    std::string error;
    if (!page->start(error))
        return bench::Sides{{}, {}, error};
    // The page must have loaded first, because the anchor takes its picture sizes from the page's
    // sized rows. It copies what it needs, so neither side depends on the other's lifetime
    // afterwards.
    auto anchor = std::make_shared<Anchor>(page->bytes(), page->pictureSizes());
    if (!anchor->ready())
        return bench::Sides{{}, {}, "the anchor has no rows"};
    // Each lambda shares ownership of its side, which keeps the page with its server, or the
    // anchor with its surfaces, alive between runs.
    if (scroll)
        return bench::Sides{[page] { return page->frame(); }, [anchor] { return anchor->frame(); }};
    return bench::Sides{[page] { return page->firstScreen(); }, [anchor] { return anchor->firstScreen(); }};
}

// Each pair builds its own page and anchor when its lambda runs, so the two share no scroll
// position or rows.
const bench::Pair kRepliesPage("post-replies-page", [] { return sides(false); });
const bench::Pair kRepliesScroll("post-replies-scroll", [] { return sides(true); });

} // namespace

} // namespace post_replies_bench
