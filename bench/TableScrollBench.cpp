// One frame of a scrolling list screen: laid out and drawn through the UI layer (window, navigation
// bar, table with reused cells) against drawing the same rows straight with the painter.
#include "base/Singleton.h"
#include "gfx/BitmapCanvas.h"
#include "gfx/Path.h"
#include "ui/Application.h"
#include "ui/NavigationBar.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TableView.h"
#include "ui/Window.h"

#include "Pair.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace table_scroll_bench {

namespace {

constexpr double kWidth = 375, kHeight = 667, kScale = 2;
// At 20 points a row the 300 rows make a list 6000 points high, far more than the 667-point
// screen, so there is room to scroll.
constexpr double kRowHeight = 20; // about 30 rows on screen under the bar
constexpr long kRows = 300;
constexpr double kTitleSize = 14;

// Built on the first call and kept, so a frame pays only for the lookup. The row number makes all
// 300 titles differ: row 1 takes words 1 and (3 + 1) % 8 = 4 and reads "#1 今天 分享".
const std::vector<std::string>& rowTitles()
{
    static const std::vector<std::string> titles = [] {
        static const char* const kWords[]
            = {"频道", "今天", "channel", "post", "分享", "社区", "reply", "音乐"};
        std::vector<std::string> out;
        for (long i = 0; i < kRows; ++i)
            out.push_back("#" + std::to_string(i) + " " + kWords[i % 8] + " " + kWords[(i * 3 + 1) % 8]);
        return out;
    }();
    return titles;
}

// The offset of frame `i`: a steady scroll through the list and back.
double offsetOf(int64_t i, double maxOffset)
{
    // Each frame moves 7.5 points: frame 399 stands at 2992.5 and frame 400 starts at 0 again. The
    // remainder below keeps the offset under `maxOffset`, which must not be zero, as fmod would
    // then give NaN.
    double travel = static_cast<double>(i % 400) * 7.5;
    return std::fmod(travel, maxOffset);
}

class Rows : public ui::TableViewDataSource {
public:
    long numberOfRowsInSection(ui::TableView&, long) override { return kRows; }
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(
        ui::TableView& table, const ui::IndexPath& ip) override
    {
        auto cell = table.dequeueReusableCell("row", ip);
        // The text is set on every request because a reused cell still carries the title of the
        // row it showed before. The font is set once, where the cell is made.
        cell->textLabel()->setText(rowTitles()[static_cast<size_t>(ip.row)]);
        return cell;
    }
};

class ListScreen : public ui::ViewController {
public:
    explicit ListScreen(std::shared_ptr<Rows> rows)
        : rows_(std::move(rows))
    {
        setTitle("Channels");
    }
    void loadView() override
    {
        table = std::make_shared<ui::TableView>();
        table->rowHeight = kRowHeight;
        table->registerCell("row", [](const std::string& id) {
            auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, id);
            cell->textLabel()->setFont(gfx::Font::systemFont(kTitleSize));
            return cell;
        });
        table->setDataSource(rows_);
        setView(table);
    }
    // Null until loadView has run, so OursScroll reads it only after the window has been shown and
    // rendered.
    std::shared_ptr<ui::TableView> table;

private:
    std::shared_ptr<Rows> rows_;
};

// Ours: the list screen in a navigation controller in the key window, scrolled and rendered.
class OursScroll {
public:
    OursScroll()
        : canvas_({kWidth, kHeight}, kScale)
    {
        // The process state is reset and the screen sized before any window or controller exists,
        // so the scene is built on a fresh state at the measured size.
        base::resetProcessState();
        ui::Screen::main().setSize({kWidth, kHeight});
        list_ = std::make_shared<ListScreen>(std::make_shared<Rows>());
        window_ = std::make_shared<ui::Window>();
        window_->setRootViewController(std::make_shared<ui::NavigationController>(list_));
        window_->makeKeyAndVisible();
        // One render comes before the scroll limit is read, so that the table exists and has been
        // laid out; the limit is then the divisor in offsetOf on every frame.
        ui::Application::shared().render(canvas_.painter(), {kWidth, kHeight});
        maxOffset_ = list_->table->maximumContentOffset().y;
    }
    ~OursScroll()
    {
        // The window is hidden while the shared state it was shown in still exists; only then is
        // that state reset. The members themselves are released after this body.
        window_->setVisible(false);
        base::resetProcessState();
    }
    OursScroll(const OursScroll&) = delete;
    OursScroll& operator=(const OursScroll&) = delete;

    bool frame()
    {
        list_->table->setContentOffset({0, offsetOf(frame_++, maxOffset_)});
        // The canvas is kept between frames, so the last picture is painted over first.
        canvas_.painter().setFillColor(gfx::Color::white(1));
        canvas_.painter().fillRect({0, 0, kWidth, kHeight});
        ui::Application::shared().render(canvas_.painter(), {kWidth, kHeight});
        return true;
    }

private:
    gfx::BitmapCanvas canvas_;
    std::shared_ptr<ListScreen> list_;
    std::shared_ptr<ui::Window> window_;
    double maxOffset_ = 0;
    int64_t frame_ = 0;
};

// The anchor: the same bar and visible rows drawn straight with the painter.
class AnchorScroll {
public:
    AnchorScroll()
        : canvas_({kWidth, kHeight}, kScale)
    {
    }

    bool frame()
    {
        gfx::Painter& p = canvas_.painter();
        double listHeight = kHeight - ui::NavigationBar::kHeight;
        // The furthest offset is the list's 6000 points less the visible height. That is above
        // 5333, so the 2992.5 points of travel never wrap here.
        double offset = offsetOf(frame_++, kRows * kRowHeight - listHeight);
        p.setFillColor(gfx::Color::white(1));
        p.fillRect({0, 0, kWidth, kHeight});
        p.save();
        // Keeps a row that is partly scrolled out from painting above the list's top edge.
        p.clipToRect({0, ui::NavigationBar::kHeight, kWidth, listHeight});
        long first = static_cast<long>(offset / kRowHeight);
        // Starts at the row the top edge cuts and stops at the first row lying wholly below the
        // list. At offset 67.5 the first row is 3, whose top is 7.5 points above the list.
        for (long r = first; r < kRows && r * kRowHeight - offset < listHeight; ++r) {
            double y = ui::NavigationBar::kHeight + r * kRowHeight - offset;
            p.setFillColor(gfx::Color::white(1));
            p.fillRect({0, y, kWidth, kRowHeight});
            p.setFillColor(gfx::Color::rgb(200, 199, 204));
            // Half a point is one pixel at scale 2; the line starts 15 points in and runs to the
            // right edge.
            p.fillRect({15, y + kRowHeight - 0.5, kWidth - 15, 0.5});
            const std::string& title = rowTitles()[static_cast<size_t>(r)];
            gfx::Size size = gfx::measureText(title, rowFont_, {kWidth - 30, 0}, oneLine_);
            p.setFillColor(gfx::Color::black());
            // The title is centred in the 19.5 points above the separator, and its box is rounded
            // up with a point to spare.
            p.drawText(title,
                {15, y + (kRowHeight - 0.5 - size.height) / 2, kWidth - 30, std::ceil(size.height) + 1},
                rowFont_, oneLine_);
        }
        p.restore();
        // The bar lies outside the list's clip, so it can be drawn only after the restore.
        p.setFillColor(gfx::Color::rgb(248, 248, 248));
        p.fillRect({0, 0, kWidth, ui::NavigationBar::kHeight});
        gfx::Size size = gfx::measureText("Channels", titleFont_, {0, 0}, centred_);
        p.setFillColor(gfx::Color::black());
        // Centred in the 44 points that follow the top 20: a title 20 points high starts at 32.
        p.drawText("Channels", {12, 20 + (44 - size.height) / 2, kWidth - 24, std::ceil(size.height) + 1},
            titleFont_, centred_);
        return true;
    }

private:
    gfx::BitmapCanvas canvas_;
    gfx::Font titleFont_ = gfx::Font::boldSystemFont(17);
    gfx::Font rowFont_ = gfx::Font::systemFont(kTitleSize);
    gfx::TextOptions oneLine_{gfx::LineBreakMode::TruncateTail, 1, 0, gfx::TextAlignment::Natural};
    gfx::TextOptions centred_{gfx::LineBreakMode::TruncateTail, 1, 0, gfx::TextAlignment::Center};
    int64_t frame_ = 0;
};

// Each side keeps its own canvas and frame counter across calls, so both walk the same sequence of
// offsets from frame 0 however their calls are interleaved.
const bench::Pair kTableScroll("table-scroll", [] {
    auto ours = std::make_shared<OursScroll>();
    auto anchor = std::make_shared<AnchorScroll>();
    return bench::Sides{[ours] { return ours->frame(); }, [anchor] { return anchor->frame(); }};
});

} // namespace

} // namespace table_scroll_bench
