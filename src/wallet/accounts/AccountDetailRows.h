#pragma once

#include "wallet/records/QMWalletRecords.h"

#include "uikit/refresh/PageLoader.h"

#include "base/Json.h"

#include <set>
#include <string>
#include <vector>

// The entries of one account's detail list as pages come in. Rows only grow: a first page (a
// pull-down) puts the entries not yet listed at the top in the service's order, a next page appends
// them. An entry is listed once however often it is delivered (overlapping pages, a pull-down); two
// entries made in the same second stay two.
class AccountDetailRows {
public:
    static constexpr long kPageSize = 20;

    const std::vector<QMAccountDetail>& rows() const { return rows_; }
    long count() const { return static_cast<long>(rows_.size()); }
    // The next page starts at the whole pages held: 45 rows held ask from 40.
    long nextBegin() const { return count() / kPageSize * kPageSize; }

    // A first page arrived: what follows goes in at the top.
    void beginFirstPage();
    // One object of the reply's list.
    void take(const base::Json& item);
    void pageTaken();

    // The loader's view of these rows.
    PageLoader::Rows loaderRows();

    // What makes two deliveries the same entry.
    static std::string keyOf(const QMAccountDetail& detail);

private:
    std::vector<QMAccountDetail> rows_;
    std::set<std::string> seen_;
    bool atTop_ = false;
    size_t insertAt_ = 0;
};
