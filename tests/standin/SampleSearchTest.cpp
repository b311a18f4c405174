/*
 * Checks searching the sample by a word, through one action that answers channels and topics
 * together and another that pages topics alone. The first test looks at what is found, the second
 * takes the combined answer's topics as the full list and checks that two pages join up to it.
 */
#include "standin/StandinTestSupport.h"

#include <set>
#include <string>

using namespace velmora::test;

namespace {

using SampleSearchTest = SampleTest;

TEST_F(SampleSearchTest, AWordFindsChannelsAndTopicsOfTheSample)
{
    const base::Json found = call("app/app_search", {{"title", "摄影"}});
    EXPECT_EQ(base::intValue(found, "ret"), 1);
    EXPECT_GE(base::intValue(found, "kind_size"), 4);
    EXPECT_GE(base::intValue(found, "post_size"), 7);
    ASSERT_TRUE(found["kind_list"].is_array());
    // A channel matches by its bbs_kind, whereas a topic matches by its subject or content.
    for (const auto& channel : found["kind_list"])
        EXPECT_NE(base::stringValue(channel, "bbs_kind").find("摄影"), std::string::npos);
    std::set<long long> flags;
    bool siteTopic = false;
    bool bigCount = false;
    for (const auto& topic : found["post_list"]) {
        const std::string text = base::stringValue(topic, "subject") + base::stringValue(topic, "content");
        EXPECT_NE(text.find("摄影"), std::string::npos);
        // The three results gather over the whole loop: one topic of each flag, one with a web
        // address and one with a large praise count are enough.
        flags.insert(base::longLongValue(topic, "tj_flag"));
        siteTopic |= base::stringValue(topic, "topicUrl").starts_with("http");
        bigCount |= base::longLongValue(topic, "praise_num") > 10000;
    }
    EXPECT_TRUE(flags.count(1) && flags.count(2) && flags.count(3));
    EXPECT_TRUE(siteTopic);
    EXPECT_TRUE(bigCount);

    const base::Json none = call("app/app_search", {{"title", "zzz-没有"}});
    EXPECT_EQ(base::intValue(none, "kind_size"), 0);
    EXPECT_EQ(base::intValue(none, "post_size"), 0);
}

TEST_F(SampleSearchTest, TopicsPageByBeginAndLength)
{
    const base::Json first = call("lbbs/post_search2", {{"title", "摄影"}, {"begin", "0"}, {"plen", "3"}});
    // Starts where the first page of 3 stops. The sizes add up to post_size only while at most 13
    // topics match.
    const base::Json rest = call("lbbs/post_search2", {{"title", "摄影"}, {"begin", "3"}, {"plen", "10"}});
    const base::Json all = call("app/app_search", {{"title", "摄影"}});
    ASSERT_EQ(first["post_list"].size(), 3u);
    EXPECT_EQ(first["post_list"].size() + rest["post_list"].size(),
        static_cast<size_t>(base::intValue(all, "post_size")));
    // begin counts topics from zero, so begin 3 must open with the full list's index 3.
    EXPECT_EQ(first["post_list"][0]["post_id"], all["post_list"][0]["post_id"]);
    EXPECT_EQ(rest["post_list"][0]["post_id"], all["post_list"][3]["post_id"]);
}

} // namespace
