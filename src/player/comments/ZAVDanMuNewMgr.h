// The engine that makes bullet comments fly: each comment shown takes a text object from a pool, the
// next of 13 lanes, and crosses the view in 15 s whatever its length. Own comments have a look of their
// own; tapping someone else's comment offers to report it.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Text.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vr {

class ZAVDanMuNewControl;

namespace DanMuFunc {

enum class ScrollDirection { RightToLeft = 0, LeftToRight = 1 };

// Marks the label of a comment object.
class ZAVDanMuNewText final : public engine::Component {
public:
    engine::Ref<engine::Text> text;

    static void Describe(engine::TypeBuilder<ZAVDanMuNewText>& b) { b.Field("text", &ZAVDanMuNewText::text); }
};

class ZAVDanMuNewMgr final : public engine::Component {
public:
    static constexpr double kFlightSeconds = 15;
    static constexpr int kLanes = 13;
    // A lane holds at most this many comments at once; a flood beyond it is dropped, not queued.
    static constexpr int kMaxPerLane = 80;
    // What a comment shows at most, in UTF-16 units (what the send form lets through).
    static constexpr size_t kMaxTextUnits = 35;
    static constexpr float kObjectHeight = 132;
    // Half the height of the band around a comment's text that takes a tap.
    static constexpr float kTapHalfHeight = 20;
    static constexpr const char* kSelfPicture = "DanMu/DanMuTxtImage";

    // The manager created last that still lives.
    static ZAVDanMuNewMgr* Instance();

    ScrollDirection _scrollDirection{ScrollDirection::RightToLeft};
    engine::Ref<ZAVDanMuNewControl> _displayer;
    std::vector<engine::Ref<engine::SceneObject>> objectPool;
    std::vector<engine::Ref<engine::SceneObject>> msgTextList;
    engine::Ref<engine::SceneObject> DanMuTxt;
    std::array<int, kLanes> posY{0, 40, -40, 80, -80, 120, -120, 160, -160, 200, -200, 240, -240};
    int _DanMuYPositon{0};
    int _BoolCount{10};

    // False when the comment was dropped (its lane is full). Own comments are never dropped.
    bool ShowDanMu(const std::string& tx, bool isSelf, std::int32_t id);
    engine::SceneObject* GetObjectPool();
    void RemoveMsgTextList(engine::SceneObject* object);
    void DeleteAllMsgList();
    // The texts in flight stand still with the video and go on with it; a comment shown while they stand
    // waits at its start until they go on.
    void PauseDanMuMove();
    void ResumeDanMuMove();
    void OnClickDanMuText(const std::string& content, std::int32_t id, bool isSelf);
    static bool isGameobjct(const engine::SceneObject*) { return true; }

    // What a comment's label shows for a text from the server or a user: plain, and cut to length.
    static std::string DisplayText(const std::string& text);
    // The lane a flying object holds; -1 for one not flying.
    int LaneOf(const engine::SceneObject* object) const;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void Describe(engine::TypeBuilder<ZAVDanMuNewMgr>& b);

private:
    struct Flight {
        engine::Ref<engine::SceneObject> object;
        int lane{-1};
        engine::Tween tween;
    };
    float Width() const;
    void Recall(engine::SceneObject* object);

    std::vector<Flight> m_flights;
    std::array<int, kLanes> m_laneCounts{};
    bool m_madeAhead{false};
    bool m_paused{false};
};

} // namespace DanMuFunc

} // namespace vr
