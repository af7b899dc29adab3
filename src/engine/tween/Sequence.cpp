/*
 * Places tweens and callbacks on one timeline and plays them by moving a playhead over it. The
 * handle's methods pick a start time and pass the item to Add, which accepts items until the
 * sequence begins. While playing, Advance turns loops and local time into playhead positions,
 * MoveTo splits each move at the item borders, and Show brings the items to each stop.
 */
#include "engine/tween/Sequence.h"

#include "engine/core/Log.h"
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// The cast is unchecked; it holds for handles whose core was made by Create.
SequenceCore* CoreOf(const std::shared_ptr<TweenCore>& core) { return static_cast<SequenceCore*>(core.get()); }
} // namespace

Sequence Sequence::Create() {
    Sequence s;
    s.m_core = std::make_shared<SequenceCore>();
    Tweens::Start(s.m_core);
    return s;
}

Sequence& Sequence::Append(const Tween& tween) {
    if (m_core)
        CoreOf(m_core)->Add(CoreOf(m_core)->end(), tween.core(), nullptr);
    return *this;
}

// With tweens of 1 s and 2 s appended, a joined one starts at 1. A callback also moves lastStart,
// whereas an interval does not.
Sequence& Sequence::Join(const Tween& tween) {
    if (m_core)
        CoreOf(m_core)->Add(CoreOf(m_core)->lastStart(), tween.core(), nullptr);
    return *this;
}

Sequence& Sequence::Insert(double at, const Tween& tween) {
    if (m_core)
        CoreOf(m_core)->Add(std::max(0.0, at), tween.core(), nullptr);
    return *this;
}

Sequence& Sequence::AppendInterval(double seconds) {
    // Extend does not check this itself, and the length must not change once playback has begun.
    if (m_core && !m_core->begun())
        CoreOf(m_core)->Extend(seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> fn) {
    if (m_core)
        CoreOf(m_core)->Add(CoreOf(m_core)->end(), nullptr, std::move(fn));
    return *this;
}

Sequence& Sequence::InsertCallback(double at, std::function<void()> fn) {
    if (m_core)
        CoreOf(m_core)->Add(std::max(0.0, at), nullptr, std::move(fn));
    return *this;
}

bool SequenceCore::Add(double at, const std::shared_ptr<TweenCore>& tween, std::function<void()> callback) {
    if (begun() || killed()) {
        Log::Error("[Tween]: a sequence cannot change once it has started");
        return false;
    }
    if (tween) {
        if (tween.get() == this || tween->nested || tween->begun() || tween->killed()) {
            Log::Error("[Tween]: only a fresh tween can join a sequence");
            return false;
        }
        // An endless length would push the sequence's end to infinity.
        if (tween->loops < 0) {
            Log::Warning("[Tween]: an endless tween inside a sequence plays once");
            tween->loops = 1;
        }
        // From now on the sequence drives this tween, and Kill on the tween's own handle does
        // nothing.
        tween->nested = true;
    } else if (!callback) {
        return false;
    }
    m_items.push_back({ at, tween, std::move(callback) });
    m_lastStart = at;
    // An item inserted inside the timeline leaves the end alone: 1 s at 0.5 in a 3 s sequence
    // keeps it at 3.
    SetEnd(std::max(m_end, at + (tween ? tween->FullDuration() : 0)));
    return true;
}

void SequenceCore::SetEnd(double end) {
    m_end = end;
    // The base class works out loops and full length from duration, so it has to match the end.
    duration = end;
}

double SequenceCore::Playhead(int loop, double local) const {
    if (duration <= 0)
        return 0;
    return duration * ApplyEase(ease, static_cast<float>(Fraction(loop, local)));
}

void SequenceCore::Advance(int fromLoop, double fromLocal, int toLoop, double toLocal) {
    if (toLoop <= fromLoop) {
        MoveTo(Playhead(toLoop, toLocal));
        return;
    }
    // Finish the loop we were in, then each loop crossed this frame (at most one whole loop is shown).
    MoveTo(Playhead(fromLoop, duration));
    // Going from loop 0 to loop 5 finishes 0, plays 4 in full and enters 5; loops 1 to 3 are
    // skipped.
    for (int loop = std::max(fromLoop + 1, toLoop - 1); loop <= toLoop; ++loop) {
        if (loopType == LoopType::Restart)
            Rewind();
        MoveTo(loop == toLoop ? Playhead(loop, toLocal) : Playhead(loop, duration));
    }
}

void SequenceCore::Rewind() {
    // Going backwards lets the earliest item write its start state last, which matters when
    // several tweens change the same value.
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it)
        if (it->tween)
            it->tween->Rewind();
    m_playhead = -1;
}

bool SequenceCore::TargetGone() const {
    if (TweenCore::TargetGone())
        return true;
    for (const auto& item : m_items)
        if (item.tween && item.tween->TargetGone())
            return true;
    return false;
}

void SequenceCore::MoveTo(double playhead) {
    // Stop at every start and end on the way, so that items finish and begin in time order.
    double from = m_playhead;
    // Moving from 0.5 to 2 over a border at 1 stops at 1 and then at 2. Borders equal to the
    // starting point or the target are left out.
    std::vector<double> stops;
    double lo = std::min(from, playhead), hi = std::max(from, playhead);
    for (const auto& item : m_items) {
        double ends[2] = { item.start, item.start + (item.tween ? item.tween->FullDuration() : 0) };
        for (double t : ends)
            if (t > lo && t < hi)
                stops.push_back(t);
    }
    std::sort(stops.begin(), stops.end());
    if (playhead < from)
        std::reverse(stops.begin(), stops.end());
    stops.push_back(playhead);
    double previous = from;
    for (double stop : stops) {
        Show(previous, stop);
        // A callback may have killed the sequence.
        if (killed())
            return;
        previous = stop;
    }
    m_playhead = playhead;
}

void SequenceCore::Show(double previous, double playhead) {
    for (size_t i = 0; i < m_items.size() && !killed(); ++i) {
        Item& item = m_items[i];
        // A call at 2 runs on the step from 1.5 to 2 but not on the one from 2 to 2.5, so it fires
        // once per forward pass.
        if (!item.tween) {
            // calls run when the playhead passes them going forward
            if (previous < item.start && item.start <= playhead)
                item.callback();
            continue;
        }
        TweenCore& t = *item.tween;
        // The playhead has moved back before this item, so a tween that had progressed returns to
        // its start.
        if (playhead < item.start) {
            if (t.begun() && t.position() > 0)
                t.GoTo(0);
            continue;
        }
        double local = std::min(playhead - item.start, t.FullDuration());
        // A tween already at the right place is left alone, which keeps its onUpdate from running
        // again after it has finished.
        if (!t.begun() || local != t.position())
            t.GoTo(local);
    }
}

} // namespace engine
