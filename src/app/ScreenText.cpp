/*
 * Builds a text picture of the running app by reading the engine's objects afresh on each call.
 * Render writes the scene, the open videos, the feed and the live room, then walks the visible
 * canvases from the topmost down, with Items descending through each panel. Take and TakeIfChanged
 * sit on top of it and share the last screen kept for comparison. What is compared may lack the
 * running times, while what these two return always has them.
 */
#include "app/ScreenText.h"

#include "engine/core/Engine.h"
#include "engine/core/LastInstance.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextEntry.h"
#include "engine/ui/Toggle.h"
#include "engine/video/VideoPlayer.h"
#include "live/room/LiveCommunicationCtrl.h"
#include "live/room/LiveFacade.h"
#include "live/socket/IWebSocket.h"
#include "player/core/MediaController.h"
#include "player/core/MediaItemListManager.h"
#include "player/lists/MainVideoPlayListController.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace vr::app {

namespace {

using engine::SceneObject;

// An object can be active and opaque and still not be seen, for instance when it is scrolled out
// of a masked list; the clipped rectangle is then empty.
bool Shown(const SceneObject& o) {
    if (!o.activeInHierarchy() || engine::CanvasGroup::EffectiveAlpha(o) <= 0)
        return false;
    engine::Rect r = engine::Mask::VisibleScreenRect(o);
    return r.width > 0 && r.height > 0;
}

// Keeps each value on one output line: a line break becomes \n in two characters, and a quote
// inside the text gets a backslash so that it does not look like the closing one.
std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '\n')
            out += "\\n";
        else if (c == '"')
            out += "\\\"";
        else
            out += c;
    }
    return out + "\"";
}

// The g format drops trailing zeros and keeps six significant digits: 3.0 gives "3" and 0.25 gives
// "0.25".
std::string Number(float v) {
    return fmt::format("{:g}", v);
}

// The first visible text at or below a control: its label.
std::string Label(const SceneObject& o) {
    for (auto* t : o.GetComponentsInChildren<engine::Text>())
        if (t->isActiveAndEnabled() && t->color.a > 0 && Shown(*t->sceneObject())) {
            std::string v = t->visibleText();
            if (!v.empty())
                return v;
        }
    return {};
}

// Only an enabled entry counts. An object whose entry is switched off is treated by Items like one
// without an entry.
engine::TextEntry* Entry(const SceneObject& o) {
    for (auto& c : o.components())
        if (auto* e = dynamic_cast<engine::TextEntry*>(c.get()); e && c->isActiveAndEnabled())
            return e;
    return nullptr;
}

// Walks depth first and writes at most one line per object. The order of the checks decides what
// an object with several components is called: field, then button, toggle, slider. A control ends
// the descent even when it is not shown, since its texts are its label and would otherwise be
// listed a second time as plain text. The indent stays the same at every depth, so nesting shows
// only in the paths.
void Items(const SceneObject& o, const std::string& indent, std::string& out) {
    if (!o.activeInHierarchy() || engine::CanvasGroup::EffectiveAlpha(o) <= 0)
        return;
    std::string path = o.Path();
    if (auto* e = Entry(o)) {
        if (Shown(o))
            out += fmt::format("{}field {} [{}]\n", indent, Quote(e->shownText()), path);
        return;
    }
    if (auto* b = o.GetComponent<engine::Button>(); b && b->isActiveAndEnabled()) {
        if (Shown(o))
            out += fmt::format("{}button {}{} [{}]\n", indent, Quote(Label(o)),
                               b->IsInteractable() ? "" : " (disabled)", path);
        return;
    }
    if (auto* t = o.GetComponent<engine::Toggle>(); t && t->isActiveAndEnabled()) {
        if (Shown(o))
            out += fmt::format("{}toggle {} {}{} [{}]\n", indent, t->isOn() ? "[x]" : "[ ]", Quote(Label(o)),
                               t->IsInteractable() ? "" : " (disabled)", path);
        return;
    }
    if (auto* s = o.GetComponent<engine::Slider>(); s && s->isActiveAndEnabled()) {
        if (Shown(o))
            out += fmt::format("{}slider {} of {}..{} [{}]\n", indent, Number(s->value()),
                               Number(s->minValue()), Number(s->maxValue()), path);
        return;
    }
    // A text does not end the descent, and an object that is clipped away is still walked, because
    // its children may lie inside the visible area.
    if (auto* t = o.GetComponent<engine::Text>();
        t && t->isActiveAndEnabled() && t->color.a > 0 && Shown(o)) {
        std::string v = t->visibleText();
        if (!v.empty())
            out += fmt::format("{}text {}\n", indent, Quote(v));
    }
    for (auto& c : o.children())
        Items(*c, indent, out);
}

// Whole seconds, so a playing video changes the screen once a second rather than every frame.
std::string Video(const engine::video::VideoPlayer& p, bool times) {
    // The first match wins, so the order matters: an error hides all other states, and a stall is
    // reported even while the player counts as playing. A player that is neither playing nor
    // finished is "paused" once it has a frame and "loading" before that.
    std::string state = p.lastError() != engine::video::PlayerError::None ? "error"
                        : p.isStalled()                                   ? "stalled"
                        : p.isPlaying() && p.stats().behind               ? "playing behind"
                        : p.isPlaying()                                   ? "playing"
                        : p.isFinished()                                  ? "finished"
                        : p.currentFrame()                                ? "paused"
                                                                          : "loading";
    double d = p.duration();
    // A duration that is not finite marks a stream without an end. The floor is needed because the
    // format alone would round: 59.7 seconds must read 59, not 60.
    std::string length = std::isfinite(d) ? fmt::format("{:.0f}", std::floor(d)) : "live";
    std::string at = times ? fmt::format("{:.0f} / ", std::floor(p.position())) : std::string();
    // without its query: a live address carries its stream key there
    std::string location = engine::video::ResolveMediaPath(p.mediaPath());
    // Without a '?' find returns npos, and substr then keeps the whole location.
    location = location.substr(0, location.find('?'));
    return fmt::format("video {} {}{} s {} [{}]\n", location, at, length, state, p.sceneObject()->Path());
}

// Which work of the feed plays and how it is laid out; nothing outside the player scene.
std::string Feed() {
    auto* queue = vr::MediaItemListManager::Instance();
    auto* player = vr::MediaController::Instance();
    if (!queue || !player || !queue->CurrentItem())
        return {};
    const auto& item = *queue->CurrentItem();
    auto entry = vr::MainVideoPlayListController::GetInstance().GetCurrentPlayVidroItemInfo();
    // The feed entry can be missing while the queue has an item; the title is then printed as
    // empty quotes. Entries of feedType 2 are live rooms and keep their name in a different field.
    std::string title = !entry                 ? std::string()
                        : entry->feedType == 2 ? entry->liveRecommendWorkInfo.liveName
                                               : entry->workTitle;
    bool plane = player->GetCurrentMediaType() == vr::MediaType::PLANE;
    // The index counts from 0 and the user sees it from 1, so index 0 of 5 items prints "1 of 5".
    return fmt::format("feed: {} of {}, {} {} {}, {} on the {}{}{}\n", queue->PlaylistIndex() + 1,
                       queue->Items().size(), item.isLive ? "live" : "work", item.workId, Quote(title),
                       vr::VideoTypeName(item.ItemVideoType), plane ? "flat screen" : "sphere",
                       player->isHave3D() ? ", 3D" : "",
                       player->IsJumpVideo() || queue->isStalled ? ", loading" : "");
}

// The live room shown and how its session stands; nothing outside a live scene.
std::string Live() {
    auto* ctrl = vr::LiveCommunicationCtrl::Instance();
    auto* facade = engine::KeptOrFound<vr::LiveFacade>(); // looked for, never made here
    if (!facade || !facade->isInLiveScene || !facade->CurrentLiveInfo)
        return {};
    static const char* waits[] = {"", "", "paused by the host", "ended", "live"};
    // The clamp keeps a value outside the table from reading past its ends.
    std::string wait = waits[std::clamp(static_cast<int>(facade->liveWaitType), 0, 4)];
    // A controller that has given up is asked about first, so that state wins over whatever the
    // socket itself reports.
    std::string socket = !ctrl                           ? "no room controller"
                         : ctrl->SocketGivenUp()         ? "socket given up"
                         : vr::IWebSocket::IsConnected() ? "socket open"
                         : vr::IWebSocket::IsRetrying()  ? "socket retrying"
                                                         : "socket closed";
    std::string out = fmt::format("live: {} {}, {}, {}", facade->CurrentLiveInfo->liveId,
                                  Quote(facade->CurrentLiveInfo->liveName), wait, socket);
    if (ctrl && !ctrl->CurrentLiveId().empty()) {
        out += fmt::format(", {} online, {} chat lines", ctrl->TotalOnlineCount(), ctrl->GetChatMsgLen());
        if (const auto* line = ctrl->GetChatMsg(ctrl->GetChatMsgLen() - 1))
            out += fmt::format(", last {}: {}", Quote(line->nickname), Quote(line->msg));
    }
    return out + "\n";
}

} // namespace

std::string ScreenText::Render(bool times) const {
    auto& engine = engine::Engine::Current();
    std::string out = fmt::format("scene: {}\n", engine.activeScene().name());
    for (auto* p : SceneObject::FindObjectsOfType<engine::video::VideoPlayer>())
        if (p->isActiveAndEnabled() && p->isOpen())
            out += Video(*p, times);
    out += Feed();
    out += Live();
    std::vector<engine::Canvas*> canvases;
    // Only root canvases are listed here; a nested one is reached by Items as part of its parent's
    // tree.
    for (auto* c : SceneObject::FindObjectsOfType<engine::Canvas>())
        if (c->isActiveAndEnabled() && c->isRootCanvas() &&
            engine::CanvasGroup::EffectiveAlpha(*c->sceneObject()) > 0)
            canvases.push_back(c);
    // later canvases of one order are drawn over earlier ones
    std::reverse(canvases.begin(), canvases.end());
    // The sort must be stable to keep the reversed order among equals. Found as A(0), B(5), C(0),
    // the canvases are reversed to C, B, A and end up as B, C, A.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](engine::Canvas* a, engine::Canvas* b) { return a->sortingOrder > b->sortingOrder; });
    if (canvases.empty())
        out += "(nothing on screen)\n";
    for (auto* c : canvases) {
        out += fmt::format("canvas {} (order {})\n", c->sceneObject()->Path(), c->sortingOrder);
        const auto& panels = c->sceneObject()->children();
        // Children are drawn in order, so the last one lies on top and is listed first.
        for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
            const SceneObject& panel = **it;
            if (!panel.activeInHierarchy() || engine::CanvasGroup::EffectiveAlpha(panel) <= 0)
                continue;
            out += fmt::format("  panel {}\n", panel.name());
            Items(panel, "    ", out);
        }
    }
    return out;
}

// Returns the screen with its times whatever the argument; times only decides which form is
// remembered. It should match what later TakeIfChanged calls pass, or the two forms differ while a
// video is open and the screen counts as changed.
std::string ScreenText::Take(bool times) {
    m_any = true;
    std::string now = Render();
    m_last = times ? now : Render(false);
    return now;
}

// The first call always returns a screen, since m_any is still false. With times false, a video
// moving from second 12 to 13 gives the same text and so nullopt, while a pause changes the state
// word and returns the screen.
std::optional<std::string> ScreenText::TakeIfChanged(bool times) {
    std::string now = Render(times);
    if (m_any && now == m_last)
        return std::nullopt;
    m_any = true;
    m_last = now;
    // shown whole, with the times as they are now
    return times ? now : Render();
}

} // namespace vr::app
