// Any text as the withdraw form's amount and balance: the check and the rewrite never fail, and the
// rewritten text reads back as itself; any text as a countdown title.
#include "wallet/withdraw/WithdrawRequests.h"

#include "FuzzQuiet.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz_withdraw_amount {

namespace {

volatile size_t sink;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::quietLogs();
    const std::string all(reinterpret_cast<const char*>(data), size);
    const size_t cut = all.find('\n');
    const std::string typed = all.substr(0, cut);
    const std::string balance = cut == std::string::npos ? "100.00" : all.substr(cut + 1);

    const withdrawamount::Verdict verdict = withdrawamount::check(typed, balance);
    const std::string rewritten = withdrawamount::rewrite(typed);
    // What the field shows is what passes on: it reads back as the same amount and the same verdict.
    if (withdrawamount::rewrite(rewritten) != rewritten || !Money::parse(rewritten))
        std::abort();
    if (verdict != withdrawamount::Verdict::Empty && withdrawamount::check(rewritten, balance) != verdict)
        std::abort();
    if (verdict == withdrawamount::Verdict::Passes && withdrawamount::exceeds(rewritten, balance))
        std::abort();

    const std::optional<std::string> next = smscountdown::next(typed);
    sink = rewritten.size() + (next ? next->size() : 0);
    return 0;
}

} // namespace fuzz_withdraw_amount
