/*
 * Plays out the start of a location service under the test's control: StartLocation goes to failed
 * or initializing, and the state queries then count down to running.
 */
#include "fakes/FakeDevice.h"

namespace zv {

void FakeDevice::StartLocation() {
    ++startCount;
    pollsLeft_ = initializingPolls;
    state_ = locationFails ? LocationStatus::failed : LocationStatus::initializing;
}

LocationStatus FakeDevice::LocationState() const {
    if (state_ != LocationStatus::initializing) return state_;
    // With initializingPolls at 2, two calls answer initializing and the third running. state_
    // itself stays at initializing.
    if (pollsLeft_ > 0) {
        --pollsLeft_;
        return LocationStatus::initializing;
    }
    return LocationStatus::running;
}

bool FakeDevice::LastLocation(double& lat, double& lon) const {
    if (state_ == LocationStatus::stopped || state_ == LocationStatus::failed) return false;
    lat = latitude;
    lon = longitude;
    return true;
}

void FakeDevice::StopLocation() {
    ++stopCount;
    state_ = LocationStatus::stopped;
}

bool FakeDevice::OpenAddress(const std::string& address) {
    opened.push_back(address);
    return true;
}

}  // namespace zv
