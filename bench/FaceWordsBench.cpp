// Face words to codes over a long reply (20 KB, 300 face words among other bracketed text) against
// the least such work can cost: one find-all pass of the face-word pattern and a hash lookup per
// match, on a table already in memory.
#include "composer/public/KRVFaceImage.h"

#include "base/Bundle.h"
#include "base/Files.h"
#include "base/Json.h"

#include "Pair.h"

#include <benchmark/benchmark.h>
#include <unicode/regex.h>
#include <unicode/unistr.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace face_words_bench {

namespace {

// Turns the bundled emotion table round, from code-to-word into word-to-code. A file that can't be
// read, text that doesn't parse or a root that isn't an object gives an empty map, which
// kFaceWords answers with a reason in place of the two sides. If two codes share a word, the one
// read last stays.
std::unordered_map<std::string, std::string> faceCodesByWord()
{
    std::unordered_map<std::string, std::string> codes;
    const auto text = base::readFile(base::Bundle::main().pathForResource("emotion", "json"));
    const auto table = text ? base::parseJson(*text) : std::nullopt;
    if (!table || !table->is_object())
        return codes;
    for (const auto& [code, word] : table->items()) {
        if (word.is_string())
            codes[word.get<std::string>()] = code;
    }
    return codes;
}

struct UnicodeHash {
    size_t operator()(const icu::UnicodeString& text) const { return static_cast<size_t>(text.hashCode()); }
};

// The words must not be empty, as their count is the divisor of the index. The length is in UTF-8
// bytes and is tested before each round, so the text may run past 20000 by part of a round.
std::string longReply(const std::vector<std::string>& words)
{
    // "[不是表情]" fits the anchor's pattern and costs it a lookup, while "[x y]" fails on its space.
    const char* const fillers[] = {"今天的帖子写得真好，", "we went to the lake ", "[不是表情] ",
        "回复楼上：同意你的看法。", "[x y] ", "1234567890 "};
    std::string text;
    size_t face = 0;
    for (int i = 0; text.size() < 20000; ++i) {
        text += fillers[i % 6];
        // Steps of 37 scatter the picks: with 100 words they are 0, 37, 74, 11. After 300 picks
        // only fillers are added.
        if (i % 2 == 0 && face < 300)
            text += words[(face++ * 37) % words.size()];
    }
    return text;
}

const bench::Pair kFaceWords("face-words", [] {
    auto codes = faceCodesByWord();
    if (codes.empty())
        return bench::Sides{{}, {}, "no face table"};
    std::vector<std::string> words;
    for (const auto& entry : codes)
        words.push_back(entry.first);
    const std::string text = longReply(words);

    // The anchor works in ICU's own strings: the text converted once, the table keyed by them.
    auto icuCodes = std::make_shared<std::unordered_map<icu::UnicodeString, std::string, UnicodeHash>>();
    for (const auto& [word, code] : codes)
        (*icuCodes)[icu::UnicodeString::fromUTF8(word)] = code;
    UErrorCode status = U_ZERO_ERROR;
    std::shared_ptr<icu::RegexPattern> pattern(icu::RegexPattern::compile(
        icu::UnicodeString::fromUTF8("(\\[\\S{1,8}?\\])"), UREGEX_CASE_INSENSITIVE, status));
    if (U_FAILURE(status) || !pattern)
        return bench::Sides{{}, {}, "pattern"};

    return bench::Sides{[text] {
                            std::vector<std::string> runs;
                            const std::string sent = KRVFaceImage::wordToFace(text, runs);
                            benchmark::DoNotOptimize(sent);
                            return runs.size() >= 300;
                        },
        [text, icuCodes, pattern] {
            // Converted inside the timed pass, since our side also starts from UTF-8. The matcher
            // refers to this string without copying it, so it must outlive the matcher.
            const icu::UnicodeString units = icu::UnicodeString::fromUTF8(text);
            UErrorCode error = U_ZERO_ERROR;
            std::unique_ptr<icu::RegexMatcher> matcher(pattern->matcher(units, error));
            if (U_FAILURE(error))
                return false;
            size_t found = 0;
            while (matcher->find()) {
                UErrorCode groupError = U_ZERO_ERROR;
                // Adds 1 for a word in the table and 0 for other bracketed text.
                found += icuCodes->count(matcher->group(groupError));
            }
            benchmark::DoNotOptimize(found);
            return found >= 300;
        }};
});

} // namespace

} // namespace face_words_bench
