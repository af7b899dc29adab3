// Records the token status that answers report ("00001" expired, "00002" invalid) and tells a handler of
// changes.
#pragma once

#include <functional>
#include <string>

namespace vr {

enum class QHTokenStatus { vaild = 0, invaild = 1, expired = 2 };

using IQHHTTPInspectorHandlerTokenStatus = std::function<void(QHTokenStatus)>;

class QHHTTPInspector final {
public:
    static QHHTTPInspector& sharedInspector();

    // Derives the status from an answer's code and records it.
    template <typename Envelope> void InspectorResult(const Envelope& envelope) {
        InspectCode(envelope.code);
    }
    void InspectCode(const std::string& code);
    void UpdateTokenStatus(QHTokenStatus status);
    void invokeHandler();

    IQHHTTPInspectorHandlerTokenStatus tokenHandler;
    QHTokenStatus tokenStatus{QHTokenStatus::vaild};
};

} // namespace vr
