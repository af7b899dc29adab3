/*
 * Runs an identity check as a chain of asynchronous steps: a token request to the server, the
 * camera permission, the plug-in's face check and a report of its result to the server.
 * StartDetect gives each check a number, and the handlers of the server, the permission and the
 * retry compare it with m_verification before they act, which drops late answers. The end action
 * is kept in detectOver from the token's arrival until End hands it a result code. A logout
 * changes the number and ends the check as failed.
 */
#include "shell/services/FaceID.h"

#include "engine/core/LastInstance.h"
#include "engine/core/Log.h"
#include "net/api/ApiRequest.h"
#include "net/session/ZAVUserSessionManager.h"
#include "platform/Services.h"
#include "shell/permissions/PermissionManager.h"

namespace vr {

ENGINE_COMPONENT(FaceID)

namespace {
constexpr const char* kTag = "[人脸识别] ";
constexpr double kRetryAfterGrant = 0.1;
} // namespace

FaceID* FaceID::Instance() {
    auto& slot = engine::LastInstance<FaceID>();
    // The return below relies on Awake having put the new component into the slot while it was
    // being added.
    if (!slot)
        engine::SceneObject::Create(kObjectName)->AddComponent<FaceID>();
    return slot.get();
}

void FaceID::Awake() {
    auto& slot = engine::LastInstance<FaceID>();
    // The first instance keeps the slot; a later one does not displace it, and OnDestroy clears
    // the slot only for its holder.
    if (!slot)
        slot = this;
    engine::DontDestroyOnLoad(sceneObject());
    ZAVUserSessionManager::AddNotification(UserSessionNotice::logOut,
                                           SessionAction::Of(this, &FaceID::Abandon));
}

void FaceID::OnDestroy() {
    ZAVUserSessionManager::RemoveNotification(UserSessionNotice::logOut,
                                              SessionAction::Of(this, &FaceID::Abandon));
    auto& slot = engine::LastInstance<FaceID>();
    if (slot == this)
        slot.reset();
}

// With verification 4 running, m_abandoned becomes 4 and m_verification 5. If the token had
// arrived, End reports the failure here; if not, detectOver is still empty, End does nothing, and
// EndedByLogout reports it when the token request answers.
void FaceID::Abandon() {
    // later answers of the plug-in or the server find another number and are dropped
    m_abandoned = m_verification++;
    End(Failed);
}

// A number that is neither current nor abandoned belongs to a verification that StartDetect
// replaced; its answer is dropped without running its end action.
bool FaceID::EndedByLogout(int verification, const DetectOver& over) {
    if (verification == m_verification)
        return false;
    // abandoned while its token was on its way: the end action has not run yet
    if (verification == m_abandoned && over)
        over(Failed);
    return true;
}

void FaceID::StartDetect(const std::string& realName, const std::string& idNumber, DetectOver over) {
    // Both handlers capture this number, so a slow answer to an earlier call cannot overwrite the
    // token of this one. IsWaiting stays false until the token arrives, because detectOver is set
    // only then.
    int verification = ++m_verification;
    // The earlier verification ends here: its token and end action are no longer the ones kept.
    detectOver = nullptr;
    token.clear();
    // Name and number travel in the query as the server reads them; the request log masks both.
    ApiRequest::Get<Token>(kPathStart, Json{{"realName", realName}, {"idNumber", idNumber}},
                           {this,
                            [this, verification, over](const Token& answer) {
                                if (EndedByLogout(verification, over))
                                    return;
                                // The end action must be in place before CallPlugin, which returns
                                // at once when detectOver is empty.
                                detectOver = over;
                                token = answer.token;
                                CallPlugin(verification);
                            }},
                           {this, [this, verification, over](const std::string& message) {
                                if (EndedByLogout(verification, over))
                                    return;
                                engine::Log::Info("获取人脸识别Token失败：" + message);
                                if (over)
                                    over(Failed);
                            }});
}

void FaceID::CallPlugin(int verification) {
    if (verification != m_verification || !detectOver)
        return;
    engine::Log::Info(std::string(kTag) + "唤起SDK...");
    engine::Ref<FaceID> self(this);
    // Answer 1 comes back into CallPlugin after 0.1 s, where the permission is looked at again
    // before the plug-in starts; 3 ends as refused for good and any other answer as refused.
    bool asking = PermissionManager::RequestPermission(kCameraPermission, [self, verification](int answer) {
        if (!self || verification != self->m_verification)
            return;
        if (answer == 1)
            self->Invoke(
                "CallPlugin",
                [self, verification] {
                    if (self)
                        self->CallPlugin(verification);
                },
                kRetryAfterGrant);
        else
            self->End(answer == 3 ? CameraDeniedForGood : CameraDenied);
    });
    if (!asking)
        platform::Services::androidPlugin().StartFaceDetect(token);
}

void FaceID::OnPreDetectFinish(const std::string& info) {
    engine::Log::Info(std::string(kTag) + "准备进入人脸识别：" + info);
}

void FaceID::OnDetectFinish(const std::string& resultToken) {
    // A result nobody waits for (a plug-in answering twice, say) reports nothing to the server.
    if (!detectOver) {
        engine::Log::Info(std::string(kTag) + "no verification waits for this result");
        return;
    }
    int verification = m_verification;
    // The plug-in's token is not the verdict yet: only a server answer with succeed equal to 1
    // gives Verified. The end action goes on waiting until then.
    ApiRequest::Post<Complete>(kPathComplete, Json{{"token", resultToken}},
                               {this,
                                [this, verification](const Complete& answer) {
                                    if (verification == m_verification)
                                        End(answer.succeed == 1 ? Verified : Failed);
                                }},
                               {this, [this, verification](const std::string& message) {
                                    if (verification != m_verification)
                                        return;
                                    engine::Log::Info("上报人脸识别结果失败：" + message);
                                    End(Failed);
                                }});
}

// Ends the check without a report to the server; when none is waiting, End does nothing.
void FaceID::OnDetectFailed(const std::string& reason) {
    engine::Log::Info(std::string(kTag) + "识别失败：" + reason);
    End(Failed);
}

void FaceID::OnLivenessFileCallback(const std::string& text) {
    engine::Log::Info(std::string(kTag) + "人脸识别模型保存：" + text);
}

// Runs the kept end action at most once, since a second call finds detectOver empty. Failures of
// the token request do not pass through here: they call their captured action directly, as
// detectOver is not set yet.
void FaceID::End(int result) {
    if (!detectOver)
        return;
    // Forgotten before it runs: the end action may start the next verification.
    DetectOver over = std::move(detectOver);
    detectOver = nullptr;
    token.clear();
    if (over)
        over(result);
}

} // namespace vr
