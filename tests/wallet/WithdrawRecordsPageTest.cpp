/*
 * Checks the list of withdrawals and the page of a single withdrawal against queued server
 * replies. Opening the list sends a probe and, if that finds something, a first page on the same
 * route, so the order of the queue decides which answer each one gets. Later pages start at the
 * number of rows held, and the tests follow this through the recorded requests. The detail page
 * turns one reply into a header and a timeline of steps, and the tests read its cells directly.
 * Both halves also send refused, lost and malformed replies to see what the pages keep or leave
 * unbuilt.
 */
#include "WithdrawTestSupport.h"

#include "wallet/withdraw/TRMDepRecordViewController.h"
#include "wallet/withdraw/TRMDepositDetailViewController.h"
#include "wallet/withdraw/TRMTimeLineCell.h"

#include "kits/RefreshControl.h"
#include "ui/AlertController.h"
#include "ui/Application.h"
#include "ui/Screen.h"

namespace {

using namespace velmora::test;

// The id is 88100 plus the index, so a row can be traced back to its record. The day runs from 1
// to 9 and starts over, which keeps the written leading zero valid for larger indexes.
base::Json record(int i, int status = 1)
{
    return {{"draw_id", std::to_string(88100 + i)}, {"status", status}, {"draw_money", "200"},
        {"create_time", "2026-12-0" + std::to_string(1 + i % 9) + " 09:10"}, {"estimate_time", "2026-12-20"}};
}

// Builds an accepted reply with consecutive records: from 10 with a count of 10 gives the ids
// 88110 to 88119, as the server would return for a second page.
base::Json page(int from, int count, int status = 1)
{
    base::Json list = base::Json::array();
    for (int i = from; i < from + count; ++i)
        list.push_back(record(i, status));
    return {{"ret", 1}, {"list", list}};
}

class WithdrawRecordsTest : public WithdrawTest {
protected:
    // `first`: the first page, when the probe finds withdrawals.
    std::shared_ptr<TRMDepRecordViewController> openRecords(base::Json probe, std::optional<base::Json> first)
    {
        // The probe and the first page use the same route, so they are told apart just by their
        // order in the queue.
        server().enqueue(kListRoute, standin::Reply::json(probe));
        if (first)
            server().enqueue(kListRoute, standin::Reply::json(*first));
        show(std::make_shared<ui::ViewController>());
        auto records = std::make_shared<TRMDepRecordViewController>();
        push(records);
        return records;
    }
    // at() throws when fewer requests were sent, so a missing request shows up as a failed test.
    std::string begin(size_t index) { return requests(kListRoute).at(index).param("begin"); }
    void answer(base::Json reply) { server().enqueue(kListRoute, standin::Reply::json(std::move(reply))); }
    // Needs both conditions. The loader is idle before the request leaves, and the count is
    // reached while the answer is still on its way. The count must match exactly, so one request
    // too many also keeps this from holding.
    bool settledAt(size_t requestCount, const TRMDepRecordViewController& records)
    {
        return pumpUntil(
            [&] { return requests(kListRoute).size() == requestCount && !records.loader()->isLoading(); });
    }
};

TEST_F(WithdrawRecordsTest, TheProbeAndTheFirstPageThenTheNextFromTheRowsHeld)
{
    auto records = openRecords(page(0, 1), page(0, 10));
    // Ten rows and not eleven: the record the probe returned is not added to the list.
    ASSERT_TRUE(pumpUntil([&] { return records->recordArray().size() == 10; }));
    ASSERT_EQ(requests(kListRoute).size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(begin(i), "0");
        EXPECT_EQ(requests(kListRoute)[i].param("plen"), "10");
        EXPECT_EQ(requests(kListRoute)[i].param("s_id"), "s9");
        EXPECT_FALSE(requests(kListRoute)[i].param("app_kind").empty());
    }
    answer(page(10, 10));
    records->loader()->loadMore();
    ASSERT_TRUE(settledAt(3, *records));
    answer(page(20, 5));
    records->loader()->loadMore();
    ASSERT_TRUE(settledAt(4, *records));
    // 10 + 10 + 5 rows. The last page was shorter than the ten asked for, yet the list does not
    // take that as its end and can still ask for more.
    EXPECT_EQ(records->recordArray().size(), 25u);

    // The end of the list is "no_have"; "not_have" is any other refusal.
    answer({{"ret", 0}, {"not_have", 1}});
    records->loader()->loadMore();
    ASSERT_TRUE(settledAt(5, *records));
    EXPECT_EQ(begin(4), "25");
    auto footer = records->loader()->footer();
    // A refusal without no_have is treated like a lost page: the control stays usable and its text
    // asks to check the network.
    EXPECT_NE(footer->state(), kits::RefreshState::NoMoreData);
    EXPECT_EQ(footer->titleForState(kits::RefreshState::WillRefresh), "加载失败,请检查网络");
    answer({{"ret", 0}, {"no_have", 1}});
    records->loader()->loadMore();
    ASSERT_TRUE(settledAt(6, *records));
    // The refused request added no rows, so this one starts from 25 again.
    EXPECT_EQ(begin(5), "25");
    EXPECT_EQ(footer->state(), kits::RefreshState::NoMoreData);
    EXPECT_EQ(records->recordArray().size(), 25u);

    // Tapping the third row opens its detail.
    server().enqueue(kDetailRoute, standin::Reply::json({{"ret", 0}}));
    // The path is section 0, row 2, which holds the record 88100 + 2. The detail's reply is a
    // refusal because here just the id handed over matters.
    records->didSelectRowAtIndexPath(*records->tableView(), {0, 2});
    ui.settle();
    auto detail = std::dynamic_pointer_cast<TRMDepositDetailViewController>(top());
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->withdraw_id(), "88102");
}

TEST_F(WithdrawRecordsTest, AFailedPullDownEmptiesTheListAndAsksAgainFromTheStart)
{
    auto records = openRecords(page(0, 1), page(0, 10));
    ASSERT_TRUE(pumpUntil([&] { return records->recordArray().size() == 10; }));
    // The refusal answers the pull-down, the third request after the probe and the first page.
    answer({{"ret", 0}, {"msg", "busy"}});
    records->loader()->refresh();
    ASSERT_TRUE(settledAt(3, *records));
    EXPECT_TRUE(records->recordArray().empty());
    // The failed pull-down stays marked as open, and the next successful page clears the mark.
    EXPECT_TRUE(records->isPullDownRefreshing());
    answer(page(0, 10));
    records->loader()->loadMore();
    ASSERT_TRUE(settledAt(4, *records));
    // Although loadMore() was called, the list was emptied, so the request starts from 0 and its
    // ten rows are the whole list.
    EXPECT_EQ(begin(3), "0");
    EXPECT_EQ(records->recordArray().size(), 10u);
    EXPECT_FALSE(records->isPullDownRefreshing());
}

TEST_F(WithdrawRecordsTest, HostileAndLostPagesKeepTheRowsAndStopTheControl)
{
    auto records = openRecords(page(0, 1), page(0, 10));
    ASSERT_TRUE(pumpUntil([&] { return records->recordArray().size() == 10; }));
    // A lost connection, a list that is a string, a list whose entries are not records, a body
    // that is not JSON and one that is an array instead of an object: each has to count as a
    // failed load.
    const standin::Reply replies[] = {
        standin::Reply::dropped(),
        standin::Reply::json({{"ret", 1}, {"list", "x"}}),
        standin::Reply::json({{"ret", "1"}, {"list", base::Json::array({1, "a"})}}),
        standin::Reply::text("not json"),
        standin::Reply::json(base::Json::array()),
    };
    // The probe and the first page have been sent already, so the first reply of the loop belongs
    // to request number three.
    size_t sent = 2;
    for (const auto& reply : replies) {
        server().enqueue(kListRoute, reply);
        records->loader()->loadMore();
        ASSERT_TRUE(settledAt(++sent, *records));
        // The entries 1 and "a" must not become rows either, so the count stays at ten throughout.
        EXPECT_EQ(records->recordArray().size(), 10u);
        EXPECT_FALSE(records->loader()->footer()->isRefreshing());
        EXPECT_EQ(records->loader()->footer()->titleForState(kits::RefreshState::WillRefresh),
            "加载失败,请检查网络");
    }
}

TEST_F(WithdrawRecordsTest, RowsShowTheirState)
{
    base::Json first = page(0, 3);
    first["list"][0]["status"] = 0;
    first["list"][1]["status"] = 1;
    first["list"][2]["status"] = 2;
    // An amount that is no number is shown as ¥ 0.00, as the third row expects.
    first["list"][2]["draw_money"] = "abc";
    auto records = openRecords(page(0, 1), first);
    ASSERT_TRUE(pumpUntil([&] { return records->recordArray().size() == 3; }));
    ui.settle();
    // One entry for each status, in the order 0, 1, 2: paid has no tag, processing has a tag and
    // an expected date, and refused replaces the caption with its own label.
    struct Row {
        bool icon;
        std::string iconName;
        bool evaluate;
        std::string caption;
        bool noPass;
        std::string money;
    } const rows[] = {
        {false, "", true, "到账时间", false, "¥ 200.00"},
        {true, "recordProcessing", true, "预计到账", false, "¥ 200.00"},
        {true, "recordFail", false, "", true, "¥ 0.00"},
    };
    for (long i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto cell
            = std::dynamic_pointer_cast<TRMRecordCell>(records->tableView()->cellForRowAtIndexPath({0, i}));
        ASSERT_TRUE(cell);
        const Row& row = rows[i];
        EXPECT_EQ(!cell->tagLabel()->isHidden(), row.icon);
        EXPECT_EQ(cell->iconName(), row.iconName);
        EXPECT_EQ(!cell->evaluateLabel()->isHidden(), row.evaluate);
        // The caption is compared where it is visible; a hidden label may hold whatever text it
        // had.
        if (row.evaluate) {
            EXPECT_EQ(cell->evaluateLabel()->text(), row.caption);
        }
        EXPECT_EQ(!cell->noPassLabel()->isHidden(), row.noPass);
        EXPECT_EQ(cell->moneyLabel()->text(), row.money);
        // This is the record's estimate_time, not its create_time, and it is shown for each of the
        // three states, the refused one included.
        EXPECT_EQ(cell->dateLabel()->text(), "2026-12-20");
    }
}

// A state tag is a label sized to its word: every language shows it whole, where the layout check
// reads it, in the rows and on the detail page.
TEST_F(WithdrawRecordsTest, StateTagsShowTheirWholeWordInEveryLanguage)
{
    for (const char* language : {"zh-Hans", "en", "bo-CN"}) {
        SCOPED_TRACE(language);
        QLLocalizable::setUserlanguage(language);
        // Both records start as processing, and the second is turned into a refused one, so the
        // two tags stand on screen together.
        base::Json first = page(0, 2);
        first["list"][1]["status"] = 2;
        auto records = openRecords(page(0, 1), first);
        ASSERT_TRUE(pumpUntil([&] { return records->recordArray().size() == 2; }));
        ui.settle();
        for (const char* word : {"处理中", "未通过"}) {
            SCOPED_TRACE(word);
            // The Chinese word serves as the key, and its translation is what can be found on
            // screen.
            auto tag = ui.findText(QLLocalizable::localizedString(word));
            ASSERT_TRUE(tag);
            const ui::Rect frame = ui.frameOf(*tag);
            // A short word still gets a tag of 44 points, while a long one may grow up to 15
            // points from the screen's edge. The added 0.01 absorbs rounding.
            EXPECT_GE(frame.width(), 44);
            EXPECT_LE(frame.maxX(), ui::Screen::main().bounds().width() - 15 + 0.01);
            // Its letters stand in the middle of its border: Tibetan's sat against the top.
            const auto drawn = tag->drawnText();
            ASSERT_TRUE(drawn);
            // Compares the middle of the drawn letters with the middle of the label, since the
            // label's frame alone says nothing about where the letters sit in it.
            EXPECT_NEAR(drawn->ink.midY(), tag->bounds().midY(), 1.5);
            EXPECT_GE(drawn->ink.minY(), 2);
        }
        std::vector<std::string> findings;
        for (const auto& finding : ui.checkLayout())
            findings.push_back(finding.describe());
        EXPECT_EQ(findings, std::vector<std::string>{});
    }
    QLLocalizable::setUserlanguage("zh-Hans");
}

TEST_F(WithdrawRecordsTest, NoWithdrawalsShowTheEmptyViewAndALostProbeATip)
{
    // Just the probe is answered here, because a refused probe must not be followed by a first
    // page.
    auto records = openRecords({{"ret", 0}, {"msg", "暂无提现记录"}}, std::nullopt);
    ASSERT_TRUE(pumpUntil([&] { return records->noRecordView() != nullptr; }));
    ui.settle();
    EXPECT_TRUE(shows("暂无提现记录"));
    EXPECT_EQ(records->noRecordView()->tipLabel()->frame().minY(), 125);
    EXPECT_FALSE(records->tableView());
    // Lets outstanding work finish first; counted too early, a second request could still be
    // missing from the list.
    waitUntilIdle();
    EXPECT_EQ(requests(kListRoute).size(), 1u) << "nothing more is asked";

    // The first part's probe is cleared away before the second page is opened on top of it.
    server().clearRequests();
    server().enqueue(kListRoute, standin::Reply::dropped());
    auto lost = std::make_shared<TRMDepRecordViewController>();
    push(lost);
    ASSERT_TRUE(pumpUntil([&] { return shows("网络错误"); }));
    // A lost probe says nothing about whether there are withdrawals, so neither the table nor the
    // empty view is built and the tip stands alone.
    EXPECT_FALSE(lost->tableView());
    EXPECT_FALSE(lost->noRecordView());
}

class WithdrawDetailTest : public WithdrawTest {
protected:
    // Makes one step per status and walks through the five titles, so index 3 is the cashier.
    // Times alternate between a form with the year and one without. Each step carries both a
    // reason and an order number, so the row has to choose which one to show.
    base::Json steps(std::vector<int> statuses)
    {
        const char* titles[] = {"提交申请", "审核", "复核", "出纳", "到账"};
        base::Json list = base::Json::array();
        for (size_t i = 0; i < statuses.size(); ++i)
            list.push_back({{"title", titles[i % 5]}, {"time", i % 2 ? "12-10 09:00" : "2026-12-10 09:00"},
                {"status", statuses[i]}, {"reason", "理由"}, {"order_sn", "ALI88"}});
        return list;
    }
    std::shared_ptr<TRMDepositDetailViewController> openDetail(base::Json reply, bool presented = false)
    {
        server().enqueue(kDetailRoute, standin::Reply::json(std::move(reply)));
        auto detail = std::make_shared<TRMDepositDetailViewController>("88124");
        if (presented) {
            show(std::make_shared<ui::ViewController>());
            // The detail page is the root of its own navigation controller here, so there is
            // nothing to pop and back has to close the presented frame.
            auto frame = std::make_shared<ui::NavigationController>(detail);
            navigation->presentViewController(frame, false);
            ui.settle();
        } else {
            show(std::make_shared<ui::ViewController>());
            push(detail);
        }
        // Ends as soon as the table stands or the one request was sent, whichever comes first. A
        // sent request does not mean a finished page, so the tests wait for the table themselves.
        pumpUntil([&] { return detail->tableView() != nullptr || requests(kDetailRoute).size() == 1; });
        run(0);
        return detail;
    }
    std::shared_ptr<TRMTimeLineCell> row(TRMDepositDetailViewController& detail, long index)
    {
        // Settling first lets the table finish its layout before a cell is asked for. The result
        // is null when the cell is missing or of another type.
        ui.settle();
        return std::dynamic_pointer_cast<TRMTimeLineCell>(
            detail.tableView()->cellForRowAtIndexPath({0, index}));
    }
};

TEST_F(WithdrawDetailTest, ARefusedWithdrawalShowsItsTimelineAndOffersACall)
{
    // The first four steps are done and the fifth is refused, which should put the orange halo on
    // the last row and leave the others without it.
    auto detail = openDetail({{"ret", 1}, {"draw_money", "300"}, {"alipay", "13500000009"}, {"state", 2},
        {"audit_list", steps({1, 1, 1, 1, 2})}});
    ASSERT_TRUE(pumpUntil([&] { return detail->tableView() != nullptr; }));
    ui.settle();
    const standin::Request sent = requests(kDetailRoute).at(0);
    EXPECT_EQ(sent.param("withdraw_id"), "88124");
    EXPECT_EQ(sent.param("s_id"), "s9");
    // Agrees with 50 points for each of the five rows plus 10; the empty timeline tested further
    // down is 10 high.
    EXPECT_EQ(detail->tableView()->frame().height(), 260);
    EXPECT_EQ(detail->moneyLabel()->text(), "¥ 300.00");
    EXPECT_EQ(detail->mailLabel()->text(), "135****0009");
    EXPECT_EQ(detail->iconName(), "detailFail");
    ASSERT_TRUE(detail->contactButton());
    EXPECT_EQ(detail->contactButton()->frame().minY(), 30);

    auto last = row(*detail, 4);
    EXPECT_FALSE(last->shadowView()->isHidden());
    EXPECT_EQ(last->shadowView()->backgroundColor(), ui::Color::rgb(255, 102, 51));
    // The line ends at the last step and begins at the first, so the outer half is hidden in each
    // of them while the inner halves connect the rows.
    EXPECT_TRUE(last->bottomHalfView()->isHidden());
    EXPECT_TRUE(row(*detail, 0)->topHalfView()->isHidden());
    EXPECT_TRUE(row(*detail, 3)->shadowView()->isHidden());
    EXPECT_EQ(last->pulsesStarted(), 1);
    // The cashier's paid step shows its order number.
    auto cashier = row(*detail, 3);
    // Both texts were sent with this step, and the order number wins over the reason. The second
    // step, with the same status, shows its reason.
    EXPECT_EQ(cashier->desLabel()->text(), "ALI88");
    EXPECT_EQ(cashier->desLabel()->font().pointSize(), 10);
    EXPECT_EQ(cashier->desLabel()->textColor(), ui::Color::black());
    EXPECT_EQ(row(*detail, 1)->desLabel()->text(), "理由");
    // Times are placed by the sample width of their kind.
    EXPECT_GT(TRMTimeLineCell::timeSampleWidth("2016"), TRMTimeLineCell::timeSampleWidth("12-10"));

    // The call: the destructive action opens the telephone address; cancel does nothing.
    ASSERT_TRUE(ui.tap("联系客服"));
    ui.settle();
    auto sheet = std::dynamic_pointer_cast<ui::AlertController>(navigation->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->preferredStyle(), ui::AlertControllerStyle::ActionSheet);
    // The list of opened addresses belongs to the shared application and may already hold entries,
    // so the checks compare with its size at this point.
    const size_t opened = ui::Application::shared().openedURLs().size();
    ASSERT_TRUE(ui.tap("取消"));
    ui.settle();
    EXPECT_EQ(ui::Application::shared().openedURLs().size(), opened);
    // Cancelling closed the sheet, so it has to be opened again before the call can be chosen.
    ASSERT_TRUE(ui.tap("联系客服"));
    ui.settle();
    ASSERT_TRUE(ui.tap("拨打4008200817"));
    ui.settle();
    ASSERT_EQ(ui::Application::shared().openedURLs().size(), opened + 1);
    EXPECT_EQ(ui::Application::shared().openedURLs().back(), "tel://4008200817");
}

// A step's row shown again for another step takes its place on the line and its halo's colour; where
// the rule leaves the halo open, the row keeps the one it showed.
TEST_F(WithdrawDetailTest, AReusedStepRowTakesItsNewPlaceOnTheLine)
{
    TRMTimeLineCell row;
    // Shows the row as the first step with a halo, which leaves state behind for the next call to
    // replace or keep.
    row.configure({{"提交", "", 1, "", ""}, true, false, true, true});
    // The same row now ends the line, so its two halves swap. The halo is passed as nullopt with a
    // status of 7, so it stays visible in the green left by the first call.
    row.configure({{"到账", "", 7, "", ""}, false, true, std::nullopt, false});
    EXPECT_EQ(row.processLabel()->text(), "到账");
    EXPECT_FALSE(row.topHalfView()->isHidden());
    EXPECT_TRUE(row.bottomHalfView()->isHidden());
    EXPECT_FALSE(row.shadowView()->isHidden());
    EXPECT_EQ(row.shadowView()->backgroundColor(), ui::Color::rgb(178, 227, 178));
    // An explicit false does hide the halo, unlike the open value before it.
    row.configure({{"到账", "", 0, "", ""}, false, true, false, false});
    EXPECT_TRUE(row.shadowView()->isHidden());
}

TEST_F(WithdrawDetailTest, StatesIconsAndBackWays)
{
    struct Case {
        // Held as JSON because the state may arrive as a number or as a string: "1" has to read
        // like 1. The 5 stands for a state without an icon, and the page is still built for it.
        base::Json state;
        const char* icon;
        bool contact;
    } const cases[] = {{0, "detailSuccess", false}, {"1", "detailProcessing", false}, {5, "", false}};
    for (const Case& c : cases) {
        // One step done and one not reached yet: the green halo belongs to the first row, and the
        // second has none.
        auto detail = openDetail({{"ret", 1}, {"draw_money", "88"}, {"alipay", "a@b.cn"}, {"state", c.state},
            {"audit_list", steps({1, 0})}});
        ASSERT_TRUE(pumpUntil([&] { return detail->tableView() != nullptr; }));
        EXPECT_EQ(detail->iconName(), c.icon);
        EXPECT_EQ(detail->contactButton() != nullptr, c.contact);
        auto first = row(*detail, 0);
        ASSERT_TRUE(first && row(*detail, 1));
        EXPECT_FALSE(first->shadowView()->isHidden());
        EXPECT_EQ(first->shadowView()->backgroundColor(), ui::Color::rgb(178, 227, 178));
        EXPECT_TRUE(row(*detail, 1)->shadowView()->isHidden());
        // Pushed, back pops.
        detail->dismissBack();
        run(1);
        EXPECT_NE(top(), detail);
    }
    // Presented by the link router, back closes what was presented.
    auto presented = openDetail({{"ret", 1}, {"audit_list", base::Json::array()}}, true);
    // The reply has no state, amount or account, and its list is empty, yet an accepted ret is
    // enough for the table to be built.
    ASSERT_TRUE(pumpUntil([&] { return presented->tableView() != nullptr; }));
    EXPECT_EQ(presented->tableView()->frame().height(), 10);
    presented->dismissBack();
    run(1);
    EXPECT_FALSE(navigation->presentedViewController());
}

TEST_F(WithdrawDetailTest, NothingIsShownWithoutAnIdOrADoneReply)
{
    show(std::make_shared<ui::ViewController>());
    // Without an id there is nothing to ask for, so the page must not send a request at all.
    auto empty = std::make_shared<TRMDepositDetailViewController>("");
    push(empty);
    waitUntilIdle();
    EXPECT_TRUE(requests(kDetailRoute).empty());

    // The first reply carries a usable step beside its refusal, so an empty page shows that ret
    // decides and not the presence of a list.
    const standin::Reply replies[] = {
        standin::Reply::json({{"ret", 0}, {"audit_list", steps({1})}}),
        standin::Reply::dropped(),
        standin::Reply::text("<html>"),
    };
    for (const auto& reply : replies) {
        server().enqueue(kDetailRoute, reply);
        auto detail = std::make_shared<TRMDepositDetailViewController>("1");
        push(detail);
        // The table is expected to be missing, so the answer must have been handled before that is
        // checked.
        waitUntilIdle();
        run(0);
        EXPECT_FALSE(detail->tableView());
    }
    // Hostile values build a page without a crash.
    const base::Json hostile[] = {
        {{"ret", "7"}, {"audit_list", "x"}, {"state", "abc"}, {"draw_money", {{"a", 1}}}, {"alipay", 12}},
        {{"ret", 1}, {"audit_list", base::Json::array({nullptr, {{"status", "9"}, {"title", 3}}})}},
    };
    // A ret of "7" sent as text still counts as accepted here, so the page goes on to read a list
    // that is a string and an amount that is an object. The second body puts a null and wrongly
    // typed fields among the steps.
    for (const auto& body : hostile) {
        auto detail = openDetail(body);
        ASSERT_TRUE(pumpUntil([&] { return detail->tableView() != nullptr; }));
        ui.settle();
        // Goes by the page's own number of rows, so whatever it keeps of a malformed list has to
        // produce a real cell.
        for (long i = 0; i < detail->numberOfRowsInSection(*detail->tableView(), 0); ++i)
            EXPECT_TRUE(row(*detail, i));
    }
}

} // namespace
