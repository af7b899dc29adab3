// Tweens and calls laid out on one timeline: appended one after another, joined to run together,
// inserted at a time; the whole sequence loops, eases and is controlled like a single tween.
#pragma once

#include "engine/tween/Tween.h"

#include <functional>
#include <vector>

namespace engine {

class Sequence final : public Tween {
public:
    // A new, empty sequence that starts playing from the next frame.
    static Sequence Create();

    // After everything already on the timeline.
    Sequence& Append(const Tween& tween);
    // Together with the tween appended, joined or inserted last.
    Sequence& Join(const Tween& tween);
    Sequence& Insert(double at, const Tween& tween);
    Sequence& AppendInterval(double seconds);
    Sequence& AppendCallback(std::function<void()> fn);
    Sequence& InsertCallback(double at, std::function<void()> fn);
};

class SequenceCore final : public TweenCore {
public:
    SequenceCore() { ease = Ease::Linear; }

    // Takes a tween over (it no longer plays on its own); false when it cannot join.
    bool Add(double at, const std::shared_ptr<TweenCore>& tween, std::function<void()> callback);
    double end() const { return m_end; }
    double lastStart() const { return m_lastStart; }
    void Extend(double seconds) { SetEnd(m_end + std::max(0.0, seconds)); }
    void Rewind() override;
    // Its parts' callbacks may count on their targets, so a sequence ends with any of them.
    bool TargetGone() const override;

protected:
    void Advance(int fromLoop, double fromLocal, int toLoop, double toLocal) override;

private:
    struct Item {
        double start { 0 };
        std::shared_ptr<TweenCore> tween;
        std::function<void()> callback;
    };
    void SetEnd(double end);
    double Playhead(int loop, double local) const;
    void MoveTo(double playhead);
    void Show(double previous, double playhead);

    std::vector<Item> m_items;
    double m_end { 0 };
    double m_lastStart { 0 };
    double m_playhead { -1 }; // before the start: callbacks at 0 still run
};

} // namespace engine
