// Any bytes as the withdraw flow's replies: the records page, the detail with its "audit_list", the
// withdrawal, the bindings and the code request, read as the pages read them and shown in their rows.
#include "wallet/withdraw/TRMDepRecordViewController.h"
#include "wallet/withdraw/TRMDepositDetailViewController.h"
#include "wallet/withdraw/TRMTimeLineCell.h"
#include "wallet/withdraw/WithdrawRecords.h"
#include "wallet/withdraw/WithdrawRequests.h"

#include "FuzzQuiet.h"

#include "base/Json.h"
#include "base/JsonValue.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz_withdraw_replies {

namespace {

volatile size_t sink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    static const auto recordCell = std::make_shared<TRMRecordCell>();
    static const auto stepCell = std::make_shared<TRMTimeLineCell>();
    const std::string text(reinterpret_cast<const char*>(data), size);
    const base::Json reply = base::Json::parse(text, nullptr, false);
    if (reply.is_discarded())
        return 0;
    size_t n = 0;

    // A records page: every object of "list" becomes a row with its texts.
    if (const base::Json* list = base::find(reply, "list"); list && list->is_array())
        for (const auto& item : *list) {
            const TRMDepositRecord record = TRMDepositRecord::modelWithDic(item);
            recordCell->setRecord(record);
            n += recordCell->moneyLabel()->text().size() + recordCell->iconName().size();
        }
    n += static_cast<size_t>(TRMDepositRecord::cellHeight(base::stringValue(reply, "version")));

    // A detail: its steps, their halos and their rows.
    const WithdrawDetail detail = WithdrawDetail::modelWithDic(reply);
    for (size_t row = 0; row < detail.steps.size(); ++row) {
        const auto halo = TRMDepositDetailViewController::halo(detail.steps, static_cast<long>(row));
        n += halo.value_or(true);
        stepCell->configure({detail.steps[row], row == 0, row + 1 == detail.steps.size(), halo, false});
        stepCell->layoutSubviews();
        n += stepCell->desLabel()->text().size();
    }
    n += TRMDepositRecord::moneyText(detail.draw_money).size() + detail.alipay.size();

    // The withdrawal, the bindings and the code request.
    const auto withdrawn = ActionRequest::read<withdrawactions::Withdraw>(reply);
    if (withdrawn.isDone() && withdrawn.data().size() > text.size() + 32)
        std::abort(); // the date is the reply's own
    n += withdrawn.message().size();
    n += ActionRequest::read<withdrawactions::WalletCode>(reply).message().size();
    n += ActionRequest::read<withdrawactions::BindPhone>(reply).message().size();
    n += ActionRequest::read<withdrawactions::VerifyPhone>(reply).message().size();
    n += ActionRequest::read<withdrawactions::BindAlipay>(reply).message().size();
    sink = n;
    return 0;
}

} // namespace fuzz_withdraw_replies
