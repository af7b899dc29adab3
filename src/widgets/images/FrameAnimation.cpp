/*
 * Steps an image through the sprites of one clip by elapsed real time. Play copies a clip's
 * settings into the running state (index, interval, speed, isLoop), Update decides when the next
 * frame is due, and ShowFrame puts it on the image or handles the end of the pass. In
 * lastChangeTime, 0 means that a frame is due at once and -1, like an index of -1, that nothing
 * plays.
 */
#include "widgets/images/FrameAnimation.h"

#include "engine/core/Time.h"
#include "engine/ui/Image.h"

#include <algorithm>
#include <cctype>
#include <random>

namespace vr {

ENGINE_COMPONENT(FrameAnimation)

namespace {

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

float Now() {
    return static_cast<float>(engine::Time::realtimeSinceStartup());
}

} // namespace

FrameAnimation::FrameAnimaClip* FrameAnimation::animaClip() {
    return playIndex >= 0 && playIndex < static_cast<int>(animations.size()) ? &animations[size_t(playIndex)]
                                                                             : nullptr;
}

const FrameAnimation::FrameAnimaClip* FrameAnimation::Named(const std::string& clipName) const {
    if (clipName.empty())
        return nullptr;
    for (const auto& clip : animations)
        if (SameIgnoringCase(clip.name, clipName))
            return &clip;
    return nullptr;
}

void FrameAnimation::Play(int clip, std::function<void()> endCall, float playSpeed, bool randomStart) {
    // an index outside the clips is ignored like a negative one: there is nothing to play
    if (clip < 0 || clip >= static_cast<int>(animations.size()))
        return;
    playIndex = clip;
    FrameAnimaClip& c = animations[size_t(clip)];
    int frames = static_cast<int>(c.spriteList.size());
    static std::minstd_rand random(std::random_device{}());
    // The check on frames also keeps an empty clip from a modulo by zero.
    index = randomStart && frames > 0 ? static_cast<int>(random() % unsigned(frames)) : 0;
    speed = playSpeed;
    lastChangeTime = 0;
    // Ten sprites over 2 s at speed 2 give 2 / 10 / 2 = 0.1 s per frame.
    interval = frames > 0 ? c.totalTime / float(frames) / speed : 0;
    isLoop = c.isLoop;
    c.endCall = std::move(endCall);
}

void FrameAnimation::PlayByName(const std::string& clipName, std::function<void()> endCall, float playSpeed,
                                bool randomStart) {
    // An empty name restarts the current clip at speed 1 and ignores playSpeed and randomStart; an
    // unknown name does nothing, and endCall is then dropped.
    if (clipName.empty()) {
        Play(playIndex, std::move(endCall), 1, false);
        return;
    }
    if (const FrameAnimaClip* clip = Named(clipName))
        Play(static_cast<int>(clip - animations.data()), std::move(endCall), playSpeed, randomStart);
}

// The empty handler replaces the one the clip had, so the end of a replay calls nobody.
void FrameAnimation::RePlay() {
    Play(playIndex, {}, 1, false);
}

void FrameAnimation::Stop() {
    index = -1;
    lastChangeTime = -1;
}

// Changes the running interval and not the clip's totalTime, so the next Play goes back to the
// clip's own time.
void FrameAnimation::SetAnimTotalTime(float seconds) {
    if (FrameAnimaClip* clip = animaClip(); clip && !clip->spriteList.empty())
        interval = seconds / float(clip->spriteList.size()) / speed;
}

bool FrameAnimation::IsLoopAnim(const std::string& clipName) const {
    const FrameAnimaClip* clip = Named(clipName);
    return clip && clip->isLoop;
}

float FrameAnimation::GetAnimLen(const std::string& clipName) const {
    const FrameAnimaClip* clip = Named(clipName);
    return clip ? clip->totalTime : 0;
}

void FrameAnimation::OnEnable() {
    FrameAnimaClip* clip = animaClip();
    if (!clip)
        return;
    if (clip->playOnAwake)
        Play(playIndex, {}, 1, false);
    else
        Stop();
}

void FrameAnimation::Update() {
    FrameAnimaClip* clip = animaClip();
    if (!clip || clip->spriteList.empty() || index == -1 || lastChangeTime == -1)
        return;
    if (interval == 0) {
        index = 0;
        interval = clip->totalTime / float(clip->spriteList.size()) / speed;
    }
    float now = Now();
    if (lastChangeTime == 0 || now - lastChangeTime >= interval) {
        ShowFrame(index + 1);
        lastChangeTime = now;
    }
}

void FrameAnimation::ShowFrame(int frame) {
    FrameAnimaClip* clip = animaClip();
    if (frame >= static_cast<int>(clip->spriteList.size())) {
        // The handler may call Play on this same clip, which assigns endCall. Running a copy keeps
        // the function alive meanwhile, and clearing the field before the call keeps a newly set
        // handler.
        auto handler = clip->endCall;
        if (!isLoop)
            clip->endCall = nullptr;
        if (handler)
            handler();
        // Unless the handler started something, index stays on the last frame and Update comes
        // back here after each further interval; the cleared endCall makes the handler run once.
        if (!isLoop)
            return;
        frame = 0;
        // The handler may have changed playIndex or animations, so the old pointer cannot be used
        // again.
        clip = animaClip();
        if (!clip || clip->spriteList.empty())
            return;
    }
    index = frame;
    auto* image = GetComponent<engine::Image>();
    if (!image)
        return;
    image->sprite = clip->spriteList[size_t(frame)];
    if (clip->nativeSize)
        image->SetNativeSize();
}

} // namespace vr

namespace engine {

std::string FieldValue<vr::FrameAnimation::FrameAnimaClip>::Read(vr::FrameAnimation::FrameAnimaClip& v,
                                                                 const nlohmann::json& j, FieldContext& ctx) {
    if (!j.is_object())
        return "expected a clip object";
    // Values are read into a fresh clip and moved over at the end: an error leaves v as it was,
    // and absent keys keep the struct's defaults.
    vr::FrameAnimation::FrameAnimaClip clip;
    auto read = [&](const char* key, auto& field) -> std::string {
        if (!j.contains(key))
            return {};
        using V = std::decay_t<decltype(field)>;
        if (auto err = FieldValue<V>::Read(field, j.at(key), ctx); !err.empty())
            return std::string(key) + ": " + err;
        return {};
    };
    for (auto err : {read("name", clip.name), read("spriteList", clip.spriteList),
                     read("totalTime", clip.totalTime), read("isLoop", clip.isLoop),
                     read("playOnAwake", clip.playOnAwake), read("nativeSize", clip.nativeSize)})
        if (!err.empty())
            return err;
    v = std::move(clip);
    return {};
}

} // namespace engine
