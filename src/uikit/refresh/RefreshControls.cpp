/*
 * Makes each kind of pull-down header and pull-up footer from the block to run when pulled. The
 * install functions build through the matching maker where there is one, put the control in the
 * list's header or footer slot and hand it back, so the caller can end or restyle it.
 */
#include "uikit/refresh/RefreshControls.h"

#include "uikit/refresh/TRMCopyrightRefresh.h"

namespace RefreshControls {

std::shared_ptr<kits::RefreshHeader> plainHeader(Pulled pulled)
{
    return kits::RefreshHeader::headerWithRefreshingBlock(std::move(pulled));
}

std::shared_ptr<kits::RefreshHeader> installPlainHeader(ui::ScrollView& list, Pulled pulled)
{
    auto header = plainHeader(std::move(pulled));
    kits::setRefreshHeader(list, header);
    return header;
}

std::shared_ptr<QVRefreshStateHeader> stateHeader(Pulled pulled)
{
    return QVRefreshStateHeader::headerWithRefreshingBlock(std::move(pulled));
}

std::shared_ptr<QVRefreshStateHeader> installStateHeader(ui::ScrollView& list, Pulled pulled)
{
    auto header = stateHeader(std::move(pulled));
    kits::setRefreshHeader(list, header);
    return header;
}

std::shared_ptr<TRMCopyrightRefreshHeader> installCopyrightHeader(ui::ScrollView& list)
{
    // No block is given, so a pull has nothing to run. The header goes in through its own setter
    // and not setRefreshHeader, which leaves that slot to a header that refreshes.
    auto header = TRMCopyrightRefreshHeader::headerWithRefreshingBlock(nullptr);
    TRMCopyrightRefresh::setTRMCopyright_header(list, header);
    return header;
}

std::shared_ptr<kits::RefreshBackFooter> backFooter(Pulled pulled)
{
    return kits::RefreshBackFooter::footerWithRefreshingBlock(std::move(pulled));
}

std::shared_ptr<kits::RefreshBackFooter> installBackFooter(ui::ScrollView& list, Pulled pulled)
{
    auto footer = backFooter(std::move(pulled));
    kits::setRefreshFooter(list, footer);
    return footer;
}

std::shared_ptr<kits::RefreshAutoFooter> autoFooter(Pulled pulled)
{
    return kits::RefreshAutoFooter::footerWithRefreshingBlock(std::move(pulled));
}

} // namespace RefreshControls
