// The anchors' identity check: the server issues a verification token for a full name and an identity
// number, the plug-in's face-liveness check runs with it behind the camera permission, and its result token
// goes back to the server. The plug-in answers by messages to the scene object "FaceID", kept for the run.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Delegate.h"
#include "net/records/JsonMapper.h"

#include <cstdint>
#include <string>
#include <tuple>

namespace vr {

class FaceID final : public engine::Component {
public:
    static constexpr const char* kObjectName = "FaceID";
    static constexpr const char* kCameraPermission = "android.permission.CAMERA";
    static constexpr const char* kPathStart = "/vr/live/anchor_verify/start";
    static constexpr const char* kPathComplete = "/vr/live/anchor_verify/complete";

    // The verification's result: 0 verified, 1 failed (token, plug-in, completion or the server's word),
    // 2 camera permission refused, 3 refused for good.
    enum Result { Verified = 0, Failed = 1, CameraDenied = 2, CameraDeniedForGood = 3 };
    using DetectOver = engine::Delegate<void(int result)>;

    struct Token {
        std::string token;
        static constexpr auto Fields() { return std::tuple{Field("token", &Token::token)}; }
    };
    struct Complete {
        std::int32_t succeed{0};
        static constexpr auto Fields() { return std::tuple{Field("succeed", &Complete::succeed)}; }
    };

    // The live instance, made (and kept across scene loads) when there is none.
    static FaceID* Instance();

    // Runs one verification; the end action gets one result code. A verification started while another
    // waits replaces it: the earlier one's answers are dropped.
    void StartDetect(const std::string& realName, const std::string& idNumber, DetectOver over);

    // The plug-in's answers.
    void OnPreDetectFinish(const std::string& info);
    void OnDetectFinish(const std::string& resultToken);
    void OnDetectFailed(const std::string& reason);
    void OnLivenessFileCallback(const std::string& text);

    // Whether a verification waits for its end.
    bool IsWaiting() const { return static_cast<bool>(detectOver); }

    void Awake() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<FaceID>& b) {
        b.Message("OnPreDetectFinish", &FaceID::OnPreDetectFinish)
            .Message("OnDetectFinish", &FaceID::OnDetectFinish)
            .Message("OnDetectFailed", &FaceID::OnDetectFailed)
            .Message("OnLivenessFileCallback", &FaceID::OnLivenessFileCallback);
    }

private:
    void CallPlugin(int verification);
    void End(int result);
    // Ends the running verification as failed and drops its later answers: at a logout it belongs to a
    // user no longer here, and its result must not be reported under the next login.
    void Abandon();
    // Whether an answer belongs to a verification no longer running (ending it when a logout left it).
    bool EndedByLogout(int verification, const DetectOver& over);

    DetectOver detectOver;
    // A credential: handed to the plug-in only, never logged.
    std::string token;
    // Which verification is running; answers of an earlier one find another number and are dropped.
    int m_verification{0};
    int m_abandoned{-1};
};

} // namespace vr
