/*
 * Checks the reader that turns a JSON tour, an object with a list of steps, into step records. Bad
 * input must give no tour and one exact message that names the step, counted from 1, and what is
 * wrong with it; parseError collects that message for a table of cases. Good input must give steps
 * whose describe() texts and fields match, including the defaults for what the JSON leaves out.
 * The messages and descriptions are compared word for word, so a change of wording in the reader
 * has to be made here too.
 */
#include "ui/Tour.h"
#include "base/Json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;

// Expects the parse to fail and hands back the message parse wrote into its second argument. A
// text that parses after all fails the test here, with the text shown.
std::string parseError(const std::string& text)
{
    std::string error;
    EXPECT_FALSE(ui::Tour::parse(text, error)) << text;
    return error;
}

// The cases cover the form of the file, the keys of a single step, the type and range of values,
// and the order of steps. For the last, the reader has to remember a held finger from step to
// step: waits and screenshots are let through while it is down, but a tap, a login or a second
// hold is refused. A hold that is never lifted is reported at the step where it began, not at the
// end of the list.
TEST(TourReaderTest, RefusesABadFileWithTheStepAndWhatIsWrong)
{
    struct Case {
        const char* text;
        const char* error;
    };
    // Positions in the JSON count from 1: in the third line of the second case, column 15 is the
    // brace after the trailing comma. Two actions are named in the order of the "no action" list,
    // so "wait" comes before "tap" although the step has them the other way round. A long unknown
    // key is cut with an ellipsis and its line break is written as \n, which keeps the message on
    // one line. A point ("at") is a target for a tap or a hold, but not for "wait", "gone" or
    // "textOf". The huge tab number is 2^64 - 1 and gets the ordinary range message.
    const Case cases[] = {
        {"", "not JSON at line 1, column 1"},
        {"{\n  \"steps\": [\n    {\"tab\": 1,}\n  ]\n}", "not JSON at line 3, column 15"},
        {"[]", "expected {\"steps\": [...]}"},
        {R"({"steps": {}})", "expected {\"steps\": [...]}"},
        {R"({"steps": [], "speed": 2})", "expected {\"steps\": [...]}"},
        {R"({"steps": [{"tab": 0}, 3]})", "step 2: a step must be an object"},
        {R"({"steps": [{}]})",
            "step 1: no action (one of wait, gone, idle, tap, longPress, hold, lift, type, key, swipe, "
            "scroll, back, tab, open, login, chat, screenshot)"},
        {R"({"steps": [{"tap": {"text": "a"}, "wait": {"text": "b"}}]})",
            "step 1: two actions, \"wait\" and \"tap\""},
        {R"({"steps": [{"tap": {"text": "a"}, "timeout": 3}]})",
            "step 1: unknown key \"timeout\" in a \"tap\" step"},
        {R"({"steps": [{"tap": {"text": "a"}, "two\nlines and then a great deal more text than any message should hold": 3}]})",
            "step 1: unknown key \"two\\nlines and then a great deal more text than any message …\" in a "
            "\"tap\" "
            "step"},
        {R"({"steps": [{"tap": {}}]})",
            "step 1: \"tap\" must be an object with one of \"text\", \"class\", \"identifier\", \"label\", "
            "\"tag\" or \"at\""},
        {R"({"steps": [{"wait": {"at": [1, 2]}}]})",
            "step 1: \"wait\" must be an object with one of \"text\", \"class\", \"identifier\", \"label\", "
            "\"tag\""},
        {R"({"steps": [{"gone": {"at": [1, 2]}}]})",
            "step 1: \"gone\" must be an object with one of \"text\", \"class\", \"identifier\", \"label\", "
            "\"tag\""},
        {R"({"steps": [{"wait": {"class": "A", "written": true}}]})",
            "step 1: \"wait\" must be an object with one of \"text\", \"class\", \"identifier\", \"label\", "
            "\"tag\""},
        {R"({"steps": [{"wait": {"text": "a", "written": 1}}]})", "step 1: \"written\" must be true"},
        {R"({"steps": [{"idle": 1}]})", "step 1: \"idle\" must be true"},
        {R"({"steps": [{"longPress": {"text": "a"}, "seconds": -1}]})",
            "step 1: \"seconds\" must be a number of seconds from 0 to 60"},
        {R"({"steps": [{"tap": {"text": ""}}]})", "step 1: \"text\" must be a non-empty text"},
        {R"({"steps": [{"tap": {"tag": 1.5}}]})", "step 1: \"tag\" must be a whole number"},
        {R"({"steps": [{"tap": {"at": [1]}}]})", "step 1: \"at\" must be [x, y]"},
        {R"({"steps": [{"wait": {"text": "a"}, "timeout": -1}]})",
            "step 1: \"timeout\" must be a number of seconds from 0 to 600"},
        {R"({"steps": [{"wait": {"text": "a"}, "timeout": "5"}]})",
            "step 1: \"timeout\" must be a number of seconds from 0 to 600"},
        {R"({"steps": [{"type": 5}]})", "step 1: \"type\" must be a non-empty text or {\"textOf\": TARGET}"},
        {R"({"steps": [{"type": {"textOf": {"at": [1, 2]}}}]})",
            "step 1: \"textOf\" must be an object with one of \"text\", \"class\", \"identifier\", "
            "\"label\", "
            "\"tag\""},
        {R"({"steps": [{"key": "enter"}]})",
            "step 1: \"key\" must be one of \"return\", \"backspace\", \"delete\", \"tab\", \"escape\", "
            "\"left\", \"right\", \"up\", \"down\", \"home\", \"end\""},
        {R"({"steps": [{"swipe": {"from": [0, 0]}}]})",
            "step 1: \"swipe\" must be {\"from\": [x, y], \"to\": [x, y]}"},
        {R"({"steps": [{"scroll": {"dy": 300}}]})",
            "step 1: \"scroll\" must be {\"at\": [x, y], \"dx\": points, \"dy\": points}"},
        {R"({"steps": [{"back": false}]})", "step 1: \"back\" must be true"},
        {R"({"steps": [{"tab": -1}]})", "step 1: \"tab\" must be a whole number from 0 to 99"},
        {R"({"steps": [{"tab": 18446744073709551615}]})",
            "step 1: \"tab\" must be a whole number from 0 to 99"},
        {R"({"steps": [{"open": {"how": "push"}}]})", "step 1: \"open\" needs a \"name\""},
        {R"({"steps": [{"open": {"name": "A", "how": "sideways"}}]})",
            "step 1: \"how\" must be \"push\", \"present\" or \"root\""},
        {R"({"steps": [{"open": {"name": "A", "parameters": [1]}}]})",
            "step 1: \"parameters\" must be an object"},
        {R"({"steps": [{"open": {"name": "A", "as": "root"}}]})", "step 1: unknown key \"as\" in \"open\""},
        {R"({"steps": [{"login": ""}]})", "step 1: \"login\" must be a member's id or phone"},
        {R"({"steps": [{"chat": "disconnect"}]})", "step 1: \"chat\" must be \"connect\""},
        {R"({"steps": [{"hold": {"label": ""}}]})", "step 1: \"label\" must be a non-empty text"},
        {R"({"steps": [{"lift": 1}]})", "step 1: \"lift\" must be true"},
        {R"({"steps": [{"lift": true}]})", "step 1: no finger is held"},
        {R"({"steps": [{"hold": {"at": [1, 2]}}, {"wait": {"text": "a"}}]})",
            "step 1: the held finger is never lifted"},
        {R"({"steps": [{"hold": {"at": [1, 2]}}, {"hold": {"text": "a"}}, {"lift": true}]})",
            "step 2: a finger is already held (step 1)"},
        {R"({"steps": [{"hold": {"at": [1, 2]}}, {"screenshot": "a"}, {"tap": {"text": "a"}}, {"lift": true}]})",
            "step 3: a finger is held (step 1); lift it first"},
        {R"({"steps": [{"hold": {"at": [1, 2]}}, {"login": "20001"}, {"lift": true}]})",
            "step 2: a finger is held (step 1); lift it first"},
        {R"({"steps": [{"screenshot": "../../etc/x"}]})",
            "step 1: \"screenshot\" must be a name of letters, digits, \"-\" and \"_\" (at most 64)"},
    };
    // The checks do not stop at a failure, so one run shows all the messages that differ.
    for (const auto& c : cases)
        EXPECT_EQ(parseError(c.text), c.error) << c.text;
}

// The service's words are marked as written for tours played in other languages; the step looks for
// the text as any other.
TEST(TourReaderTest, AWrittenTextIsLookedForAsItStands)
{
    std::string error;
    auto tour = ui::Tour::parse(R"({"steps": [{"wait": {"text": "回复成功", "written": true}}]})", error);
    ASSERT_TRUE(tour) << error;
    // describe() does not mention the mark; the description is that of a plain text target.
    EXPECT_EQ(tour->steps.at(0).describe(), "wait for text “回复成功”");
}

TEST(TourReaderTest, ReadsEveryAction)
{
    std::string error;
    // The fields are checked by index further down, so a step added in the middle shifts the
    // numbers after it. New steps are easiest to add at the end, with a hold still followed by its
    // lift.
    auto tour = ui::Tour::parse(R"({"steps": [
        {"wait": {"class": "KRAdView"}, "timeout": 8},
        {"wait": {"identifier": "list"}},
        {"tap": {"text": "OK"}},
        {"tap": {"at": [10, 20.5]}},
        {"longPress": {"tag": 7}, "seconds": 2},
        {"longPress": {"at": [1, 2]}},
        {"gone": {"text": "Busy"}, "timeout": 3},
        {"idle": true},
        {"type": "你好"},
        {"type": {"textOf": {"identifier": "code"}}},
        {"key": "return"},
        {"swipe": {"from": [5, 300], "to": [250, 300]}},
        {"scroll": {"at": [100, 300], "dy": -300}},
        {"back": true},
        {"tab": 4},
        {"open": {"name": "Post", "parameters": {"id": 12}, "how": "root"}},
        {"login": "13800000000"},
        {"screenshot": "post-page_2"},
        {"chat": "connect"},
        {"hold": {"identifier": "record"}},
        {"wait": {"label": "50%"}},
        {"lift": true}
    ]})",
        error);
    // Asserted because the rest reads through tour, which is empty after a failed parse.
    ASSERT_TRUE(tour) << error;
    std::vector<std::string> described;
    for (const auto& step : tour->steps)
        described.push_back(step.describe());
    // Compares number and order as well as the words. Some descriptions leave details out: "swipe"
    // and "scroll" name no points, and "open Post" neither its parameters nor how it opens. Those
    // are checked as fields below.
    EXPECT_THAT(described,
        ElementsAre("wait for class KRAdView", "wait for identifier “list”", "tap text “OK”",
            "tap (10, 20.5)", "long-press tag 7", "long-press (1, 2)", "wait until text “Busy” is gone",
            "wait until idle", "type “你好”", "type the text of identifier “code”", "key return", "swipe", "scroll", "back", "tab 4", "open Post",
            "login 13800000000", "screenshot post-page_2", "chat connect", "hold identifier “record”",
            "wait for label “50%”", "lift the finger"));
    const auto& steps = tour->steps;
    // A "timeout" on a wait and "seconds" on a long press both end up in the one field seconds.
    EXPECT_EQ(steps[0].seconds, 8);
    // A wait without a timeout gets 10 seconds, and so does "idle" in steps[7].
    EXPECT_EQ(steps[1].seconds, 10);
    EXPECT_EQ(steps[4].seconds, 2);
    // A long press without "seconds" carries this marker instead of a fixed time, so code that
    // reads seconds has to look for it first.
    EXPECT_EQ(steps[5].seconds, ui::TourStep::kAsTheGestureNeeds);
    EXPECT_EQ(steps[6].seconds, 3);
    EXPECT_EQ(steps[7].seconds, 10);
    EXPECT_EQ(steps[10].key, ui::Key::Return);
    EXPECT_EQ(steps[11].from, (gfx::Point{5, 300}));
    EXPECT_EQ(steps[11].to, (gfx::Point{250, 300}));
    // The JSON gives the swipe no duration; 0.3 is the default.
    EXPECT_EQ(steps[11].seconds, 0.3);
    EXPECT_EQ(steps[12].from, (gfx::Point{100, 300}));
    // "dx" was left out and counts as 0, while the sign of "dy" is kept as written.
    EXPECT_EQ(steps[12].dx, 0);
    EXPECT_EQ(steps[12].dy, -300);
    // The parameters stay JSON, so the id is still the number 12 and not a text.
    EXPECT_EQ(steps[15].parameters, (base::Json{{"id", 12}}));
    EXPECT_EQ(steps[15].how, ui::TourStep::How::Root);
}

} // namespace
