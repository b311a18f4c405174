#pragma once

// The channel-category switch: whether the community sorts its channels into categories, as the last
// category reply said (core/app/AppSettingActions.h sets it). Main thread only.
struct PindaoKindSwitch {
    bool openPindaoKind = false;

    bool isOpenPindaoKind() const { return openPindaoKind; }

    static PindaoKindSwitch& shared();
};
