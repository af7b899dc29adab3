// The bullet-comment view that hangs in front of the video; it never pauses the player. It follows the
// work that plays: fetches that work's comments, releases them into its engine as the video plays past
// their moments, and sends the user's own comments for the work and shows them at once.
#pragma once

#include "player/ZAVDanMuInfo.h"
#include "player/comments/DanMuReleaseClock.h"
#include "player/lists/VidroVideoItemInfo.h"
#include "shell/forms/BaseUIForm.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vr {

namespace DanMuFunc {
class ZAVDanMuNewMgr;
}

class ZAVDanMuNewControl final : public BaseUIForm {
public:
    using Entry = std::shared_ptr<VidroVideoItemInfo>;
    // The fetch's window, sent as the server expects it.
    static constexpr int kFetchDuration = 30;

    Entry workInfo;
    std::optional<std::vector<DanMuFunc::ZAVDanMuInfo>> DanMuList;
    engine::Ref<DanMuFunc::ZAVDanMuNewMgr> danMuMgr;

    void OnGetRecommendVideoBack(const Entry& entry);
    // Shows every comment of the list whose moment lies in [fromMs, toMs), in time order (list order
    // within one moment).
    void UpdateDanMuEnqueue(std::int64_t fromMs, std::int64_t toMs);
    // callback (may be empty) learns whether the server took the comment.
    void SendMsg(const std::string& content, std::function<void(bool)> callback);
    void ShowToast(const std::string& message);

    // The moment a comment sent now is stored at: whole seconds, the first second counting as 1 s.
    static std::int64_t SendOffsetMs(double currentSeconds);
    // The requests both bullet-comment views make for a work; the answers reach owner while it lives.
    static void RequestComments(const engine::Object* owner, const Entry& entry,
                                std::function<void(std::vector<DanMuFunc::ZAVDanMuInfo>)> onList);
    // False (and nothing sent) without a logged-in user.
    static bool RequestSend(const engine::Object* owner, const Entry& entry, const std::string& content,
                            std::function<void()> onSent, std::function<void(const std::string&)> onFailed);

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<ZAVDanMuNewControl>& b);

private:
    DanMuFunc::ZAVDanMuNewMgr* Engine() const;
    void PlayVideoChanged(const Entry& entry);
    void SetList(std::vector<DanMuFunc::ZAVDanMuInfo> list);

    DanMuReleaseClock m_clock;
    // DanMuList's indices in time order.
    std::vector<size_t> m_order;
    int m_playChangeId{-1};
    // Counts the fetches, so that only the latest one's answer is taken.
    unsigned m_fetch{0};
};

} // namespace vr
