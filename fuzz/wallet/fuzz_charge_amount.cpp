// Any typed text through the amount sheet's checks: the field never holds more than it lets in, and
// what reaches the delegate is always an amount inside the limits, written with two decimals.
#include "wallet/payment/HNPTradeNoEnoughGiftView.h"

#include "FuzzHome.h"

#include "core/util/Amount.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace fuzz_charge_amount {

namespace {

class Listener : public HNPTradeNoEnoughGiftViewDelegate {
public:
    bool moneyMode = false;
    void clickPayBtn(ui::Button&, const std::string& payMoney) override
    {
        const std::optional<Money> amount = Money::parse(payMoney);
        const Money least = Money::fromUnits(moneyMode ? 1000 : 100);
        if (!amount || *amount < least || *amount > Money::fromUnits(1000000) || amount->text() != payMoney)
            std::abort();
    }
    void clickCloseBtn(ui::Button&, const std::string&) override { }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::privateHome();
    if (size == 0)
        return 0;
    static const auto listener = std::make_shared<Listener>();
    listener->moneyMode = data[0] & 1;
    auto sheet = HNPTradeNoEnoughGiftView::viewFromXib();
    sheet->delegate = listener;
    sheet->rate = 10;
    sheet->setShowOneMoneyLabel(listener->moneyMode);
    if (listener->moneyMode)
        sheet->updateData4();
    else
        sheet->updateData2();
    // Each chunk is one replacement at the end, as typing or pasting gives it.
    const std::string typed(reinterpret_cast<const char*>(data) + 1, size - 1);
    auto& field = *sheet->priceFieldFree();
    size_t at = 0;
    while (at < typed.size()) {
        const size_t length
            = std::min<size_t>(1 + static_cast<unsigned char>(typed[at]) % 7, typed.size() - at);
        const std::string piece = typed.substr(at, length);
        at += length;
        const size_t before = field.text().size();
        if (sheet->shouldChangeCharactersInRange(field, {before, 0}, piece))
            field.setText(field.text() + piece);
        else if (field.text().size() != before)
            std::abort();
    }
    sheet->keyboardWillBeHidden();
    sheet->isInputOK();
    sheet->yesBtnCanClick();
    sheet->YESBtnClick();
    return 0;
}

} // namespace fuzz_charge_amount
