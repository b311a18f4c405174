#pragma once

#include <string>

// The community's points currency: the service's answer archived as "requestCurrencyInfoWithWeb", and
// the name and rate once read from it, cached for the process. Main thread only.
struct CommunityCurrency {
    std::string GiftName;
    long GiftRate = 0;

    static CommunityCurrency& shared();

    // Asks the service and archives the answer.
    static void updateCurrencyInfo();
    // The name; "积分" while no answer is known.
    static std::string getCurrencyInfo();
    // The rate: -1 while no answer is known and 0 when the answer carries none; only a rate of 1 or
    // more is usable (and cached).
    static long getGiftRate();
};
