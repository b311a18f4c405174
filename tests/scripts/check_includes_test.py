#!/usr/bin/env python3
"""Cases for scripts/check-includes: small trees it must refuse, each for one reason, and trees it must
pass. Each tree gets its own copy of the checker in scripts/, which checks the tree it sits in.
CHECK_INCLUDES names another checker to run the cases against (an older one, say)."""
import os
import sys
import unittest

from checker_cases import CheckerCases

HERE = os.path.dirname(os.path.abspath(__file__))
CHECKER = os.environ.get("CHECK_INCLUDES", os.path.join(HERE, "..", "..", "scripts", "check-includes"))

# A small tree that keeps every rule: two features with public faces, the floors below them, the
# shell, the app, the harness, and tests, bench and fuzz sources on their floors (those of
# bench/posts/ and fuzz/posts/ using the insides of posts, as tests/posts/ does).
GOOD_TREE = {
    "src/platform/ui/ViewController.h": "namespace ui {\nclass ViewController { };\n}\n",
    "src/platform/base/Json.h": "struct Json { };\n",
    "src/core/util/Text.h": '#include "base/Json.h"\n',
    "src/uikit/screens/KRViewController.h":
        '#include "core/util/Text.h"\n#include "ui/ViewController.h"\n'
        "class KRViewController : public ui::ViewController { };\n",
    "src/richtext/core/Split.h": '#include "core/util/Text.h"\n',
    "src/richtext/public/RichView.h": '#include "richtext/core/Split.h"\n',
    "src/web/Routes.h": '#include "uikit/screens/KRViewController.h"\n#include "richtext/core/Split.h"\n',
    "src/models/Record.h": '#include "web/Routes.h"\n#include "base/Json.h"\n',
    "src/posts/CMakeLists.txt": "velmora_feature_library(posts DEPS channels)\n",
    "src/posts/public/Post.h":
        '#include "posts/public/PostRow.h"\n'
        "enum class Kind : int { Plain };\n"
        "class PostDelegate { };\n"
        "class Post : public PostDelegate { };\n",
    "src/posts/public/PostRow.h": '#include "channels/public/Channel.h"\n#include "models/Record.h"\n',
    "src/posts/PostList.h":
        '#include "posts/public/Post.h"\n#include "channels/public/Channel.h"\n'
        '#include "uikit/screens/KRViewController.h"\n#include "web/Routes.h"\n'
        "class PostList : public KRViewController { };\n",
    "src/posts/PostList.cpp":
        '#include "posts/PostList.h"\n'
        '// The reply\'s "ret" is read by the action.\n'
        "void PostList::load()\n{\n"
        "    requestScope().add(send([this](const Json& reply) { show(reply); }));\n}\n",
    # Not screens: an action reads its reply, a view locks itself in a scope that does not keep it.
    "src/posts/PostActions.cpp": 'bool done(const Json& reply) { return intValue(reply, "ret") == 1; }\n',
    "src/posts/PostRowView.h": "class PostRowView : public ui::View {\n    net::RequestScope scope_;\n};\n",
    "src/posts/PostRowView.cpp":
        "void PostRowView::load()\n{\n    std::weak_ptr<PostRowView> weak = weak_from_this();\n"
        "    scope_.add(send([weak] { if (auto self = weak.lock()) self->show(); }));\n}\n",
    "src/uikit/refresh/PageLoader.cpp":
        "void PageLoader::attach(ScrollView& list)\n{\n"
        "    footer_ = kits::RefreshBackFooter::footerWithRefreshingBlock([this] { loadMore(); });\n}\n",
    "src/channels/CMakeLists.txt": "velmora_feature_library(channels)\n",
    "src/channels/public/Channel.h": '#include "base/Json.h"\n',
    "src/channels/ChannelHome.cpp": '#include "channels/public/Channel.h"\n',
    "src/shell/Tabs.h": "",
    "src/shell/Tabs.cpp": '#include "posts/PostList.h"\n#include "channels/public/Channel.h"\n',
    "app/Start.cpp": '#include "shell/Tabs.h"\n#include "posts/public/Post.h"\n',
    "app/Demo.h": '#include "ui/ViewController.h"\n',
    "tools/standin/Server.h": '#include "core/util/Text.h"\n',
    "tests/support/ServiceTest.h":
        '#include "standin/Server.h"\n#include "posts/public/Post.h"\n#include "web/Routes.h"\n',
    "tests/base/JsonTest.cpp": '#include "base/Json.h"\n#include "support/ServiceTest.h"\n',
    "tests/richtext_core/SplitTest.cpp": '#include "richtext/core/Split.h"\n',
    "tests/webengine/PageTest.cpp": '#include "web/Routes.h"\n',
    "tests/standin/ServerTest.cpp": '#include "standin/Server.h"\n',
    "tests/models/RecordTest.cpp": '#include "models/Record.h"\n#include "support/ServiceTest.h"\n',
    "tests/shell/TabsTest.cpp": '#include "shell/Tabs.h"\n#include "posts/public/Post.h"\n',
    "tests/posts/PostsFixture.h": '#include "support/ServiceTest.h"\n',
    "tests/posts/PostListTest.cpp":
        '#include "PostsFixture.h"\n#include "posts/PostList.h"\n#include "channels/public/Channel.h"\n',
    "tests/app/DemoTest.cpp": '#include "Demo.h"\n#include "shell/Tabs.h"\n',
    "bench/Pair.h": '#include "support/ServiceTest.h"\n',
    "bench/PostListBench.cpp":
        '#include "Pair.h"\n#include "posts/public/Post.h"\n#include "channels/public/Channel.h"\n',
    "bench/posts/PostListLayoutBench.cpp": '#include "Pair.h"\n#include "posts/PostList.h"\n',
    "fuzz/FuzzReader.h": "",
    "fuzz/fuzz_post_list.cpp":
        '#include "posts/public/Post.h"\n#include "models/Record.h"\n#include "FuzzReader.h"\n',
    "fuzz/posts/FuzzRows.h": '#include "posts/PostList.h"\n',
    "fuzz/posts/fuzz_post_rows.cpp":
        '#include "FuzzRows.h"\n#include "FuzzReader.h"\n#include "channels/public/Channel.h"\n',
}

# (what it shows, files added to or replacing the good tree's, what the report must say; nothing
# for a tree that must pass)
MAP_LINKS = "# Map\n<!-- feature links -->\n```\n%s```\n<!-- end feature links -->\n"

CASES = [
    ("the map's feature links as the CMake files name them",
     {"docs/architecture.md": MAP_LINKS % "channels:\nposts: channels\n"}, []),
    ("the map leaving out a link the CMake files name",
     {"docs/architecture.md": MAP_LINKS % "channels:\nposts:\n"},
     ["the feature links of 'posts' differ from its CMakeLists.txt; missing: channels"]),
    ("the map naming a link nothing builds, and a feature nothing builds",
     {"docs/architecture.md": MAP_LINKS % "channels: posts\nposts: channels\nfeeds: posts\n"},
     ["the feature links of 'channels' differ from its CMakeLists.txt; not linked: posts",
      "the feature links list 'feeds', which has no CMakeLists.txt"]),
    ("a map without the list of feature links", {"docs/architecture.md": "# Map\n"},
     ["no list of the feature links"]),
    ("an include of a floor above",
     {"src/core/util/Text.h": '#include "uikit/screens/KRViewController.h"\n'},
     ['src/core/util/Text.h:1: includes "uikit/screens/KRViewController.h"',
      "core (core) may not include uikit"]),
    ("a platform test leaning on a feature",
     {"tests/base/JsonTest.cpp": '#include "base/Json.h"\n#include "posts/public/Post.h"\n'},
     ['tests/base/JsonTest.cpp:2: includes "posts/public/Post.h"', "may not include posts"]),
    ("a test reaching another feature's insides",
     {"tests/channels/HomeTest.cpp": '#include "channels/public/Channel.h"\n#include "posts/PostList.h"\n'},
     ['tests/channels/HomeTest.cpp:2: includes "posts/PostList.h": the insides of posts']),
    ("a test using another feature's test fixture",
     {"tests/channels/HomeTest.cpp": '#include "posts/PostsFixture.h"\n'},
     ['tests/channels/HomeTest.cpp:1: includes "posts/PostsFixture.h": the insides of posts']),
    ("a test folder named after nothing", {"tests/misc/Test.cpp": '#include "base/Json.h"\n'},
     ["tests/misc/Test.cpp: tests/misc/ is named after no folder"]),
    ("the app reaching a feature's insides", {"app/Start.cpp": '#include "posts/PostList.h"\n'},
     ['app/Start.cpp:1: includes "posts/PostList.h": another feature\'s insides']),
    ("the harness reaching a feature's insides",
     {"tests/support/ServiceTest.h": '#include "posts/PostList.h"\n'},
     ['tests/support/ServiceTest.h:1: includes "posts/PostList.h": the insides of posts']),
    ("the stand-in service above core", {"tools/standin/Server.h": '#include "web/Routes.h"\n'},
     ['tools/standin/Server.h:1: includes "web/Routes.h"']),
    ("the client including the test harness",
     {"src/uikit/screens/Probe.cpp": '#include "support/ServiceTest.h"\n'},
     ['src/uikit/screens/Probe.cpp:1: includes "support/ServiceTest.h": only tests, bench and fuzz']),
    ("the models leaning on a feature",
     {"src/models/Record.h": '#include "base/Json.h"\n#include "channels/public/Channel.h"\n'},
     ['src/models/Record.h:2: includes "channels/public/Channel.h"',
      "models (models) may not include channels (features)"]),
    ("web leaning on the models", {"src/web/Routes.h": '#include "models/Record.h"\n'},
     ['src/web/Routes.h:1: includes "models/Record.h"', "web (web) may not include models (models)"]),
    ("a bench source reaching a feature's insides",
     {"bench/PostListBench.cpp": '#include "Pair.h"\n#include "posts/PostList.h"\n'},
     ['bench/PostListBench.cpp:2: includes "posts/PostList.h": the insides of posts: '
      "only tests/posts/, bench/posts/ and fuzz/posts/ may use them"]),
    ("a bench source of one feature reaching another's insides",
     {"bench/channels/HomeBench.cpp": '#include "Pair.h"\n#include "posts/PostList.h"\n'},
     ['bench/channels/HomeBench.cpp:2: includes "posts/PostList.h": the insides of posts']),
    ("a fuzz source reaching a feature's insides through that feature's fuzz folder",
     {"fuzz/fuzz_post_list.cpp": '#include "posts/FuzzRows.h"\n'},
     ['fuzz/fuzz_post_list.cpp:1: includes "posts/FuzzRows.h": fuzz/posts/ uses the insides of posts']),
    ("a fuzz source of one feature reaching another's",
     {"fuzz/channels/fuzz_home.cpp": '#include "../posts/FuzzRows.h"\n'},
     ['fuzz/channels/fuzz_home.cpp:1: includes "../posts/FuzzRows.h": fuzz/posts/ uses the insides']),
    ("the app including a bench helper", {"app/Start.cpp": '#include "shell/Tabs.h"\n#include "Pair.h"\n'},
     ['app/Start.cpp:2: includes "Pair.h": app (app) may not include bench (bench and fuzz)']),
    ("a fuzz source including a bench helper",
     {"fuzz/posts/fuzz_post_rows.cpp": '#include "FuzzRows.h"\n#include "Pair.h"\n'},
     ['fuzz/posts/fuzz_post_rows.cpp:2: includes "Pair.h": fuzz may not include bench']),
    ("a bench source including a fuzz helper",
     {"bench/PostListBench.cpp": '#include "FuzzReader.h"\n'},
     ['bench/PostListBench.cpp:1: includes "FuzzReader.h": bench may not include fuzz']),
    ("the shell including the app", {"src/shell/Tabs.cpp": '#include "Start.h"\n', "app/Start.h": ""},
     ['src/shell/Tabs.cpp:1: includes "Start.h": shell (shell) may not include app (app)']),
    ("a fuzz source reaching a feature's insides",
     {"fuzz/fuzz_post_list.cpp": '#include "posts/PostList.h"\n'},
     ['fuzz/fuzz_post_list.cpp:1: includes "posts/PostList.h": the insides of posts']),
    ("a shell test reaching a feature's insides, which the shell itself may",
     {"tests/shell/TabsTest.cpp": '#include "shell/Tabs.h"\n#include "posts/PostList.h"\n'},
     ['tests/shell/TabsTest.cpp:2: includes "posts/PostList.h": the insides of posts']),
    ("a public header showing its feature's insides",
     {"src/channels/public/Channel.h": '#include "channels/ChannelHome.h"\n',
      "src/channels/ChannelHome.h": ""},
     ['src/channels/public/Channel.h:1: includes "channels/ChannelHome.h": '
      "a public header shows its feature's insides"]),
    ("another feature reaching into a feature's sub-folder",
     {"src/posts/PostList.cpp": '#include "posts/PostList.h"\n#include "channels/home/ChannelHome.h"\n',
      "src/channels/home/ChannelHome.h": ""},
     ['src/posts/PostList.cpp:2: includes "channels/home/ChannelHome.h": another feature\'s insides']),
    ("a public header showing a sub-folder of its feature",
     {"src/channels/public/Channel.h": '#include "channels/home/ChannelHome.h"\n',
      "src/channels/home/ChannelHome.h": ""},
     ['src/channels/public/Channel.h:1: includes "channels/home/ChannelHome.h": '
      "a public header shows its feature's insides"]),
    ("a cycle of public faces",
     {"src/channels/ChannelHome.cpp": '#include "posts/public/Post.h"\n', "src/posts/CMakeLists.txt": ""},
     ["src/channels/ChannelHome.cpp:1: channels depends on posts, "
      "which closes the cycle channels -> posts -> channels",
      "posts depends on channels, which closes the cycle posts -> channels -> posts"]),
    ("a cycle through a library's CMake dependencies",
     {"src/channels/CMakeLists.txt": "# the lists\nvelmora_feature_library(channels DEPS richtext)\n",
      "src/richtext/CMakeLists.txt": "velmora_feature_library(richtext)\n"
                                     "target_link_libraries(velmora_richtext PRIVATE velmora_posts)\n"},
     ["src/channels/CMakeLists.txt: channels depends on richtext, which closes the cycle "
      "channels -> richtext -> posts -> channels"]),
    ("a public header declaring a screen",
     {"src/channels/public/ChannelPage.h":
          '#include "ui/ViewController.h"\nclass ChannelPage final : public ui::ViewController {\n};\n'},
     ["src/channels/public/ChannelPage.h: a public header declares the screen ChannelPage"]),
    ("a public header declaring a screen through other classes",
     {"src/posts/public/Lists.h":
          '#include "uikit/screens/KRViewController.h"\n'
          "template <typename T> class Paged : public KRViewController { };\n"
          "struct Rows { };\n"
          "class HotList : public Rows,\n    public Paged<std::pair<int, int>> {\n};\n"},
     ["src/posts/public/Lists.h: a public header declares the screen Paged, HotList"]),
    ("an exception that no longer holds",
     {"scripts/check-includes.exceptions":
          "# old ones\ncycle posts -> channels\nscreen src/posts/public/Post.h\n"
          "insides fuzz/fuzz_post_list.cpp -> posts\n"},
     ["'cycle posts -> channels' closes no cycle any more",
      "'screen src/posts/public/Post.h' declares no screen",
      "'insides fuzz/fuzz_post_list.cpp -> posts' reaches no insides any more"]),
    ("a screen reading the reply's fields, in its own source and a theme file",
     {"src/posts/PostList.cpp":
          '#include "posts/PostList.h"\nvoid PostList::show(const Json& reply)\n{\n'
          '    if (intValue(reply, "ret") != 1)\n        toast(stringValue(reply, "msg"));\n}\n',
      "src/posts/PostListMenu.cpp":
          "// A member of the screen in a file of its own.\n"
          'static int kind = 1;\nbool PostList::menuDone(const Json& r) { return find(r, "ret"); }\n'},
     ['src/posts/PostList.cpp:4: a screen reads "ret"', 'src/posts/PostList.cpp:5: a screen reads "msg"',
      'src/posts/PostListMenu.cpp:3: a screen reads "ret"']),
    ("a view, a helper or a header reading a reply or sending a request itself, beside carriers that may",
     {"src/posts/PostRowView.cpp":
          'void PostRowView::done(const Json& reply) { show(stringValue(reply, "msg")); }\n',
      "src/posts/PostLinks.h":
          'inline bool ok(const Json& r) { return intValue(r, "ret") == 1; }\n'
          "inline void ping() { NetRequest::urlStr(kPing, {}, nullptr, nullptr); }\n",
      "src/channels/ChannelHome.cpp": "void home() { KRVNetRequest::postWithUrl(kHome, {}); }\n",
      "src/posts/PostRequests.cpp": 'void send() { NetRequest::urlStr(kUrl, {}, [](const Json& r) { r["ret"]; }); }\n',
      "src/core/store/PostStore.cpp": 'void keep(const Json& r) { if (r["ret"] == 1) NetRequest::get(kUrl); }\n',
      "src/uikit/refresh/PageLoader.h": 'inline bool more(const Json& r) { return r["ret"] == 1; }\n'},
     ['src/posts/PostRowView.cpp:1: reads "msg" outside the request layer',
      'src/posts/PostLinks.h:1: reads "ret" outside', "src/posts/PostLinks.h:2: sends NetRequest:: directly",
      "src/channels/ChannelHome.cpp:1: sends KRVNetRequest:: directly"]),
    ("a screen, a view and a helper sending through a request object of their own",
     {"src/posts/PostRowView.cpp":
          "void PostRowView::load()\n{\n    scope_.add(NetRequest().urlStr(kRow, {}, [](const Json&) {}));\n}\n",
      "src/posts/PostList.h":
          '#include "uikit/screens/KRViewController.h"\n'
          "class PostList : public KRViewController {\n    std::optional<KRVNetRequest> request_;\n};\n",
      "src/channels/ChannelHome.cpp":
          "void home()\n{\n    KRVNetRequest request(kBase, {});\n"
          "    request.postJSONWithUrlStr(kHome, {}, nullptr, nullptr);\n    NetRequest{}.urlStr(kPing, {}, nullptr);\n}\n",
      "src/posts/PostLinks.h": "void post(const KRVNetRequest& request);\n"},
     ["src/posts/PostRowView.cpp:3: sends through a NetRequest of its own",
      "src/posts/PostList.h:3: sends through a KRVNetRequest of its own",
      "src/channels/ChannelHome.cpp:3: sends through a KRVNetRequest of its own",
      "src/channels/ChannelHome.cpp:5: sends through a NetRequest of its own",
      "src/posts/PostLinks.h:1: sends through a KRVNetRequest of its own"]),
    ("request objects in the action values and the loader, and names of the request layer that send nothing",
     {"src/posts/PostRequests.cpp":
          "net::HttpTask send(Block block) { return NetRequest().urlStr(kRow, {}, std::move(block)); }\n",
      "src/uikit/refresh/PageLoader.cpp": "void PageLoader::load() { scope_.add(NetRequest().urlStr(action_, {}, h)); }\n",
      "src/posts/PostRowView.cpp":
          "class NetRequest;\nvoid PostRowView::wait() { runUntil(done, NetRequest::kTimeout); }\n"
          "void PostRowView::take(NetRequest::PassBlock block) { block_ = block; }\n"},
     []),
    ("a route's parameter named \"msg\" or \"ret\" in the routes files",
     {"src/web/Routes.h":
          '#include "uikit/screens/KRViewController.h"\n'
          'inline constexpr const char* kMessageSceneText = "msg";\n',
      "src/web/routes/PostsRoutes.h": 'inline constexpr const char* kRetry = "ret";\n'},
     []),
    ("a reply read beside a route's parameter in the routes file, and a screen's constant naming \"msg\"",
     {"src/web/Routes.h":
          'inline constexpr const char* kMessageSceneText = "msg";\n'
          'inline std::string refusal(const Json& r) { return stringValue(r, "msg"); }\n',
      "src/posts/PostList.cpp":
          '#include "posts/PostList.h"\nconstexpr const char* kText = "msg";\n'
          "void PostList::show(const Json& reply) { toast(stringValue(reply, kText)); }\n"},
     ['src/web/Routes.h:2: reads "msg" outside the request layer', 'src/posts/PostList.cpp:2: a screen reads "msg"']),
    ("listed sources reading a reply or sending a request, and such entries that no longer hold",
     {"src/posts/PostRowView.cpp":
          'void PostRowView::done(const Json& reply) { show(stringValue(reply, "msg")); }\n',
      "src/channels/ChannelHome.cpp": "void home() { KRVNetRequest::postWithUrl(kHome, {}); }\n",
      "scripts/check-includes.exceptions":
          "reply src/posts/PostRowView.cpp\nrequest src/channels/ChannelHome.cpp\nrequest src/posts/PostRowView.cpp\n"},
     ["'request src/posts/PostRowView.cpp' sends no request directly any more: remove it"]),
    ("the raw send and the HTTP client named outside the request layer, where only the layer and the platform may",
     {"src/posts/PostRowView.cpp":
          "void PostRowView::load()\n{\n    scope_.add(ActionRequest::detail::sendCall(call, ok, failed));\n}\n",
      "src/audio/VoiceFetch.cpp":
          '#include "net/HttpClient.h"\nnet::HttpTask fetch(Request r) { return net::HttpClient::shared().send(r, {}); }\n',
      "src/core/net/Transfer.cpp":
          '#include "net/HttpClient.h"\nnet::HttpTask send(Request r) { return net::HttpClient::shared().send(r, {}); }\n',
      "src/core/net/ActionRequest.h": "net::HttpTask sendCall(const ActionCall& call);\n",
      "src/platform/net/HttpClient.cpp": "HttpClient& HttpClient::shared() { static HttpClient client; return client; }\n",
      "src/posts/PostTask.h": '#include "net/HttpClient.h"\n// Not sendCall: an action value.\nnet::HttpTask task_;\n'},
     ["src/posts/PostRowView.cpp:3: uses sendCall outside the request layer",
      "src/audio/VoiceFetch.cpp:2: uses HttpClient outside the request layer"]),
    ("a listed source naming the HTTP client, and a listed one that no longer does",
     {"src/audio/VoiceFetch.cpp": "net::HttpTask fetch(Request r) { return net::HttpClient::shared().send(r, {}); }\n",
      "scripts/check-includes.exceptions": "client src/audio/VoiceFetch.cpp\nclient src/posts/PostRowView.cpp\n"},
     ["'client src/posts/PostRowView.cpp' uses neither sendCall nor HttpClient any more: remove it"]),
    ("a refresh control made outside the one page loader",
     {"src/channels/ChannelHome.cpp":
          '#include "channels/public/Channel.h"\nvoid home(Table& t)\n{\n'
          "    kits::setRefreshHeader(t, QVRefreshStateHeader::headerWithRefreshingBlock(nullptr));\n"
          "    auto footer = std::make_shared<kits::RefreshBackFooter>();\n}\n"},
     ["src/channels/ChannelHome.cpp:4: makes a refresh control", "src/channels/ChannelHome.cpp:5: makes"]),
    ("a screen with a request scope of its own",
     {"src/posts/PostList.h":
          '#include "uikit/screens/KRViewController.h"\n'
          "class PostList : public KRViewController {\n    void load();\n\n    net::RequestScope scope_;\n};\n"},
     ["src/posts/PostList.h:5: the screen PostList owns a request scope of its own (scope_)"]),
    ("a screen locking itself inside its scope",
     {"src/posts/PostList.cpp":
          "void PostList::load()\n{\n"
          "    std::weak_ptr<PostList> weak = std::static_pointer_cast<PostList>(sharedController());\n"
          "    requestScope().add(send(\n        [weak](const Json&) { if (auto self = weak.lock()) self->show(); }));\n"
          "    ActionRequest::send(requestScope(), Praise{}, [weak = weak_from_this()](auto) {\n"
          "        weak.lock()->show(); });\n"
          "    requestScope().guard([this] { weak_from_this().lock()->show(); })();\n}\n"},
     ["src/posts/PostList.cpp:5: locks weak (itself) inside the request scope",
      "src/posts/PostList.cpp:7: locks weak (itself)", "src/posts/PostList.cpp:8: locks weak_from_this (itself)"]),
    ("a screen locking itself inside a scope of its own",
     {"src/posts/PostList.h":
          '#include "uikit/screens/KRViewController.h"\n'
          "class PostList : public KRViewController {\n    net::RequestScope scope_;\n};\n",
      "src/posts/PostList.cpp":
          "void PostList::load()\n{\n    std::weak_ptr<PostList> weak = self();\n"
          "    scope_.add(send([weak] { if (auto self = weak.lock()) self->show(); }));\n}\n"},
     ["src/posts/PostList.h:3: the screen PostList owns a request scope of its own",
      "src/posts/PostList.cpp:4: locks weak (itself)"]),
    ("a helper locking its host inside the host's scope",
     {"src/posts/PostLinks.cpp":
          "void open(const Screen& vc)\n{\n    std::weak_ptr<ui::ViewController> weak = vc;\n"
          "    vc->requestScope().add(send([weak](const Json&) { push(weak.lock()); }));\n}\n"},
     ["src/posts/PostLinks.cpp:4: locks weak (its host vc) inside the request scope"]),
    ("a listed source off the data road",
     {"src/posts/PostList.h":
          '#include "uikit/screens/KRViewController.h"\n'
          "class PostList : public KRViewController {\n    net::RequestScope scope_;\n};\n",
      "src/posts/PostList.cpp":
          'void PostList::load()\n{\n    std::weak_ptr<PostList> weak = self();\n'
          '    scope_.add(send([weak](const Json& r) { if (auto s = weak.lock()) s->show(r["msg"]); }));\n}\n'
          "void PostList::list() { footer_ = kits::RefreshAutoFooter::footerWithRefreshingBlock(nullptr); }\n",
      "scripts/check-includes.exceptions":
          "reply src/posts/PostList.cpp\nrefresh src/posts/PostList.cpp\nscope src/posts/PostList.h\n"
          "lock src/posts/PostList.cpp\n"},
     []),
    ("data road exceptions that no longer hold",
     {"scripts/check-includes.exceptions":
          "reply src/posts/PostList.cpp\nrefresh src/posts/PostList.cpp\nscope src/posts/PostList.h\n"
          "lock src/posts/PostRowView.cpp\n"},
     ["'reply src/posts/PostList.cpp' reads no \"ret\" or \"msg\" any more: remove it",
      "'refresh src/posts/PostList.cpp' makes no refresh control any more",
      "'scope src/posts/PostList.h' owns no request scope of its own any more",
      "'lock src/posts/PostRowView.cpp' locks nothing of itself inside its scope any more"]),
    ("rows dequeued by hand outside the list helper, and an entry that no longer holds",
     {"src/posts/PostList.cpp":
          "Cell PostList::cell(Table& t, const IndexPath& p)\n{\n    // not dequeueReusableCell(kRow) but:\n"
          "    return t.dequeueReusableCell(kRow, p);\n}\n"
          "View PostList::header(Table& t) { return t.dequeueReusableHeaderFooterView (kHead); }\n",
      "scripts/check-includes.exceptions": "dequeue src/posts/PostRowView.cpp\n"},
     ["src/posts/PostList.cpp:4: dequeues a row by hand", "src/posts/PostList.cpp:6: dequeues a row by hand",
      "'dequeue src/posts/PostRowView.cpp' dequeues nothing by hand any more: remove it"]),
    ("rows dequeued in the list helper, the platform and a listed list",
     {"src/channels/ChannelHome.cpp": "Cell home(Grid& g) { return g.dequeueReusableSupplementaryView(k, i, p); }\n",
      "src/uikit/screens/Rows.h": "Cell dequeue(Table& t) { return t.dequeueReusableCell(kRow); }\n",
      "src/platform/ui/TableView.cpp": "Cell Table::take() { return dequeueReusableCell(kRow); }\n",
      "scripts/check-includes.exceptions": "dequeue src/channels/ChannelHome.cpp\n"},
     []),
    ("an exception it cannot read", {"scripts/check-includes.exceptions": "posts -> channels\n"},
     ["check-includes.exceptions:1: neither"]),
    ("the good tree", {}, []),
    ("a feature's sub-folders using each other, reached by its tests and the shell",
     {"src/channels/home/ChannelHome.h": '#include "channels/lists/Rows.h"\n',
      "src/channels/lists/Rows.h": '#include "channels/public/Channel.h"\n',
      "src/shell/Tabs.cpp": '#include "posts/PostList.h"\n#include "channels/home/ChannelHome.h"\n',
      "tests/channels/HomeTest.cpp": '#include "channels/home/ChannelHome.h"\n'},
     []),
    ("a listed reach of a feature's insides",
     {"fuzz/fuzz_post_list.cpp": '#include "posts/PostList.h"\n',
      "scripts/check-includes.exceptions": "insides fuzz/fuzz_post_list.cpp -> posts\n"},
     []),
    ("a listed cycle and a listed public screen",
     {"src/channels/ChannelHome.cpp": '#include "posts/public/Post.h"\n',
      "src/channels/public/ChannelPage.h":
          '#include "uikit/screens/KRViewController.h"\nclass ChannelPage : public KRViewController { };\n',
      "scripts/check-includes.exceptions":
          "# shrinks\ncycle channels -> posts\ncycle posts -> channels  # both ways\n"
          "screen src/channels/public/ChannelPage.h\n"},
     []),
]


class CheckIncludesTest(CheckerCases):
    CHECKER = CHECKER
    NAME = "check-includes"
    GOOD_TREE = GOOD_TREE
    CASES = CASES

    def test_cases(self):
        self.check_cases()


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
