// The searched word in 200 topic titles (Chinese and Latin, the word 0 to 3 times in each): each
// title set on a keyword label with the word, its occurrences found and the attributed text built,
// nothing drawn; against ICU finding every occurrence with indexOf in the same titles converted from
// UTF-8.
#include "discover/public/TRMKeywordLabel.h"

#include "Pair.h"

#include <benchmark/benchmark.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <vector>

namespace keyword_highlight_bench {

namespace {

std::vector<std::string> topicTitles(const std::string& word)
{
    const char* const pieces[] = {"周末去西山看红叶，", "city lights at night ", "新手第一双徒步鞋怎么选？",
        "photo walk in the old town ", "十二月夜景团报名开始，名额有限", "tips for phone pictures "};
    std::vector<std::string> titles;
    for (int i = 0; i < 200; ++i) {
        std::string title;
        for (int part = 0; part < 3; ++part) {
            title += pieces[(i + part) % 6];
            if (part < i % 4)
                title += word;
        }
        titles.push_back(std::move(title));
    }
    return titles;
}

const bench::Pair kKeywordHighlight("keyword-highlight", [] {
    const std::string word = "摄影";
    auto titles = std::make_shared<std::vector<std::string>>(topicTitles(word));
    auto label = std::make_shared<TRMKeywordLabel>();
    label->setKeyWordColor(ui::Color::rgb(255, 0, 0));
    return bench::Sides{[titles, label, word] {
                            size_t highlighted = 0;
                            for (const auto& title : *titles) {
                                label->setText(title);
                                label->setKeyWord(word);
                                highlighted += label->attributedText() ? 1 : 0;
                            }
                            benchmark::DoNotOptimize(highlighted);
                            return highlighted == 150;
                        },
        [titles, word] {
            const icu::UnicodeString needle = icu::UnicodeString::fromUTF8(word);
            size_t found = 0;
            for (const auto& title : *titles) {
                const icu::UnicodeString text = icu::UnicodeString::fromUTF8(title);
                for (int32_t at = text.indexOf(needle); at >= 0;
                     at = text.indexOf(needle, at + needle.length()))
                    ++found;
            }
            benchmark::DoNotOptimize(found);
            return found == 300;
        }};
});

} // namespace

} // namespace keyword_highlight_bench
