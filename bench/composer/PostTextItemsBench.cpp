// A long post opened for editing: a 60 KB text (300 paragraphs, 150 pictures with stored sizes, 30 files,
// 20 voice clips) turned back into the composer's blocks, every picture answered from the image cache's
// memory, against one ICU pass finding every tag of the same text and keeping each match: the blocks
// must cost little more than finding the tags.
#include "composer/longpost/PostingTool.h"
#include "composer/longpost/PostingViewController.h"

#include "models/posts/Post.h"

#include "base/Regex.h"
#include "base/Singleton.h"
#include "core/app/CommunitySite.h"
#include "core/net/ApiUrl.h"
#include "core/util/ExtensionConfig.h"
#include "gfx/Image.h"
#include "kits/ImageCache.h"
#include "ui/Screen.h"

#include "Pair.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace post_text_items_bench {

namespace {

constexpr int kParagraphs = 300;

struct Sample {
    std::string content;
    std::shared_ptr<Post> post = std::make_shared<Post>();
    // The tag patterns as the splitter knows them, for the anchor.
    std::optional<base::Regex> tags;

    Sample()
    {
        static const char* const kPieces[] = {"周末", "沿着", "湖边", "老街", "the trail ", "钟楼", "山顶",
            "风很大，", "photo ", "补给点", "。", "一路向北", "camp ", "溪水"};
        uint32_t seed = 7;
        const gfx::Image picture = gfx::Image::solidColor(gfx::Color::rgb(60, 120, 180), {8, 6});
        const double postWidth = ExtensionConfig::getPostWidth();
        int pictures = 0;
        for (int i = 0; i < kParagraphs; ++i) {
            // About 180 bytes of text each.
            std::string paragraph;
            while (paragraph.size() < 170) {
                seed = seed * 1664525u + 1013904223u;
                paragraph += kPieces[(seed >> 16) % 14];
            }
            content += paragraph + "\n";
            if (i % 2 == 0) {
                const int id = 60000 + pictures++;
                const int width = 300 + static_cast<int>((seed >> 8) % 1700);
                const int height = 200 + static_cast<int>((seed >> 4) % 1500);
                post->imageWHs["w" + std::to_string(id)] = width;
                post->imageWHs["h" + std::to_string(id)] = height;
                content += "[img:" + std::to_string(id) + "]";
                // The address the composer will ask for, kept in memory only.
                const int w = static_cast<int>(std::min<double>(width, postWidth));
                const int h = std::min(static_cast<int>(w * double(height) / width), 3 * w);
                kits::ImageCache::shared().store(picture,
                    ApiUrl::getImageUrlStrFromID(
                        id, static_cast<int32_t>(w * 1.2), static_cast<int32_t>(h * 1.2), 1),
                    false);
            }
            if (i % 10 == 1) {
                const std::string id = std::to_string(7700 + i);
                content += "[file:" + id + ":3]";
                post->AttachmentParameterDic["file_name_" + id] = "资料" + id + ".pdf";
            }
            if (i % 15 == 2)
                content += "\n[yy:" + std::to_string(3000 + i) + ":12]\n";
        }
        const std::string host = CommunitySite::communitySiteBase().substr(7);
        tags = base::Regex::compile("(\\[img:[0-9]{1,15}\\])|(\\[yy:[0-9]{1,15}:[0-9]{1,15}\\])|(http://"
                + host.substr(0, host.size() - 1)
                + "/[a-zA-Z0-9]{1,15})|(\\[file:[0-9]{1,15}:[0-9.-Ee]{1,25}\\])",
            base::RegexOptions{.caseInsensitive = true});
    }
};

const bench::Pair kPostTextToItems("post-text-to-items", [] {
    if (bench::temporaryHome().empty())
        return bench::Sides{{}, {}, "no home folder"};
    base::resetProcessState();
    ui::Screen::main().setSize({375, 667});
    auto sample = std::make_shared<Sample>();
    if (!sample->tags)
        return bench::Sides{{}, {}, "the tag patterns do not compile"};
    composer::PostingParams edit;
    edit.editingSubject = true;
    auto composer = std::make_shared<PostingViewController>(edit);
    PostingTool::TransmissEditingSubjectWithContents(sample->content, *composer, sample->post);
    const size_t blocks = composer->blocks().items().size();
    // 150 pictures, 30 files with a block after each, and the texts between the tags.
    if (blocks < 150 + 60 + 150)
        return bench::Sides{{}, {}, "the post did not become its blocks: " + std::to_string(blocks)};
    return bench::Sides{[sample, composer, blocks] {
                            composer->blocks().items().clear();
                            PostingTool::TransmissEditingSubjectWithContents(
                                sample->content, *composer, sample->post);
                            return composer->blocks().items().size() == blocks;
                        },
        [sample] {
            // Each match as found: where it lies in the text.
            std::vector<base::Utf16Range> found;
            for (const auto& match : sample->tags->allMatches(sample->content))
                found.push_back(match.range());
            benchmark::DoNotOptimize(found.data());
            return found.size() == 200;
        }};
});

} // namespace

} // namespace post_text_items_bench
