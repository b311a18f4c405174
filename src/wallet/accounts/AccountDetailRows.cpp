/*
 * Merges pages of account entries into one list without repeats. The loader calls beginFirstPage
 * before a first page, take for each entry and pageTaken at the end; atTop_ and insertAt_ carry
 * between them where new rows go.
 */
#include "wallet/accounts/AccountDetailRows.h"

void AccountDetailRows::beginFirstPage()
{
    atTop_ = true;
    insertAt_ = 0;
}

void AccountDetailRows::take(const base::Json& item)
{
    QMAccountDetail detail = QMAccountDetail::modelWithDic(item);
    if (!seen_.insert(keyOf(detail)).second)
        return;
    // A first page A, B, C over rows C, D inserts A at 0 and B at 1, skips C as seen, and leaves
    // A, B, C, D.
    if (atTop_)
        rows_.insert(rows_.begin() + static_cast<std::ptrdiff_t>(insertAt_++), std::move(detail));
    else
        rows_.push_back(std::move(detail));
}

void AccountDetailRows::pageTaken()
{
    atTop_ = false;
    insertAt_ = 0;
}

PageLoader::Rows AccountDetailRows::loaderRows()
{
    // The callbacks capture this, so the object must stay in place as long as the loader uses
    // them.
    return {[this] { return count(); }, [this] { beginFirstPage(); },
        [this](const base::Json& item) { take(item); }, [this] { return nextBegin(); },
        [this](bool) { pageTaken(); }};
}

std::string AccountDetailRows::keyOf(const QMAccountDetail& detail)
{
    // Each part ends in a separator no part holds unescaped.
    std::string key;
    for (const std::string* part :
        {&detail.order_id, &detail.order_sn, &detail.order_from, &detail.create_time_i}) {
        for (char c : *part) {
            // Unescaped, a separator inside one part could make two different entries share a key.
            if (c == '\\' || c == '\x1f')
                key += '\\';
            key += c;
        }
        key += '\x1f';
    }
    key += std::to_string(detail.integral.units());
    return key;
}
