/*
 * Forces statuses on the shared reachability object and compares what its change callback recorded
 * with a list worked out from the machine's real status, so the outcome does not depend on the
 * network at hand.
 */
#include "net/Reachability.h"
#include "support/VelmoraTest.h"

#include <vector>

namespace {

using Status = net::Reachability::Status;

using ReachabilityTest = velmora::test::VelmoraTest;

TEST_F(ReachabilityTest, ForcedStatusFiresTheCallbackOnChangesOnly)
{
    auto& reachability = net::Reachability::shared();
    std::vector<Status> seen;
    reachability.setChangeCallback([&](Status status) { seen.push_back(status); });
    Status real = net::Reachability::interfaceStatus();
    // Differs from the real status, so the first forced value counts as a change.
    Status other = real == Status::NotReachable ? Status::ReachableViaWiFi : Status::NotReachable;

    reachability.setForcedStatus(other);
    reachability.setForcedStatus(other);
    EXPECT_EQ(reachability.currentStatus(), other);
    reachability.setForcedStatus(Status::ReachableViaWWAN);
    // The periodic check keeps a forced status.
    advance(3 * net::Reachability::kCheckInterval);
    reachability.setForcedStatus(std::nullopt);

    std::vector<Status> expected = {other, Status::ReachableViaWWAN};
    // If the real status is WWAN too, lifting the forced one changes nothing.
    if (real != Status::ReachableViaWWAN)
        expected.push_back(real);
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(reachability.currentStatus(), real);

    reachability.setChangeCallback(nullptr);
    reachability.setForcedStatus(other);
    EXPECT_EQ(seen.size(), expected.size());
}

} // namespace
