// The request-failure pop-up's share of the request layer: it gathers the retries of calls that failed
// while the device had no network and sends them all again when the user presses the pop-up's button.
#pragma once

#include <functional>
#include <vector>

namespace vr {

class RequestFailurePopPanel final {
public:
    static constexpr const char* kResourcePath = "Common/RequestFailurePopPanel";

    // Offers a retry; dropped (false) while the device has any network or no pop-up can open.
    static bool Open(std::function<void()> retry);
    // The button: every gathered retry runs, in the order gathered, each as a fresh call.
    static void OnClickReButton();

    // Whether a pop-up is collecting retries now.
    static bool IsCollecting();
};

} // namespace vr
