/*
 * Splits a line into its first word and the rest, then takes one branch: anchor lines go on to
 * RunAnchorLine, the room words act on LiveFacade or LiveCommunicationCtrl, and a line with any
 * other first word is posted whole to the demo server. An empty answer only means that the action
 * was started. Whether a message, gift or post succeeded is printed by a callback, so the caller
 * cannot learn it from the return value.
 */
#include "app/LiveLines.h"

#include "app/AnchorLines.h"

#include "engine/core/Log.h"
#include "live/room/LiveCommunicationCtrl.h"
#include "live/room/LiveFacade.h"
#include "platform/Services.h"
#include "player/lists/MainVideoPlayListController.h"
#include "shell/settings/PrefstoreManager.h"

#include <cstdio>
#include <sstream>

namespace vr::app {

std::string RunLiveLine(const std::string& line, const std::string& server) {
    std::istringstream in(line);
    std::string verb, rest;
    in >> verb;
    std::getline(in, rest);
    // getline leaves the blank after the verb in place. Only one is dropped, so a chat text that
    // starts with a space of its own keeps it.
    if (!rest.empty() && rest[0] == ' ')
        rest.erase(0, 1);
    if (verb == "anchor")
        return RunAnchorLine(rest, server);
    auto* facade = LiveFacade::GetInstance();
    auto* ctrl = LiveCommunicationCtrl::Instance();
    if (verb == "join") {
        // the room the feed plays, or the feed's room of that id
        auto& lists = MainVideoPlayListController::GetInstance();
        auto item = lists.GetCurrentPlayVidroItemInfo();
        if (!rest.empty()) {
            // A given id replaces the playing item altogether, so an id without a match is an
            // error and never falls back to the room that plays. The loop has no early exit: of
            // two live entries with the same id, the later one is joined.
            item = nullptr;
            for (const auto& entry : lists.recommendVidroPlayList)
                if (entry && entry->feedType == 2 && entry->liveRecommendWorkInfo.liveId == rest)
                    item = entry;
        }
        if (!item || item->feedType != 2)
            return rest.empty() ? "the feed is not playing a live room" : "the feed has no live room " + rest;
        facade->OpenLiveScene(item->liveRecommendWorkInfo, LiveOpenPath::video);
        return {};
    }
    if (verb == "next" || verb == "prev") {
        if (!facade->isInLiveScene)
            return "not in a live room";
        auto room = verb == "next" ? facade->NextLive() : facade->LastLive();
        std::printf("live: %s\n", room ? ("now in " + room->liveId).c_str() : "no room there");
        return {};
    }
    if (verb == "leave") {
        if (!facade->isInLiveScene)
            return "not in a live room";
        facade->CloseLiveScene();
        return {};
    }
    if (verb == "resolution") {
        int level = std::atoi(rest.c_str());
        // atoi gives 0 for a word or an empty rest, so those are refused by the range check too.
        if (level < 1 || level > 6)
            return "live resolution takes a level from 1 (auto) to 6 (8K)";
        PrefstoreManager::Instance().SetIntWithType(PrefstoreType::Live_RATIO, level);
        facade->ChangeResolutionUpdatePlay();
        return {};
    }
    if (verb == "say" || verb == "likes" || verb == "gift") {
        if (!ctrl || ctrl->CurrentLiveId().empty())
            return "not in a live room";
        auto report = [verb](bool ok) { std::printf("live: %s %s\n", verb.c_str(), ok ? "sent" : "failed"); };
        // "likes 5" passes a count of 5; a missing number reads as 0 and is raised to 1. "gift 12"
        // passes a count of 1 and puts the 12 in the last argument.
        if (verb == "say")
            ctrl->RequsetSendChatMsg(rest, report);
        else if (verb == "likes")
            ctrl->RequsetSendGift(1, std::max(1, std::atoi(rest.c_str())), report, 0);
        else
            ctrl->RequsetSendGift(2, 1, report, std::atoi(rest.c_str()));
        return {};
    }
    if (server.empty())
        return "no demo server to tell";
    auto request = platform::HttpRequest::Create(server + "/demo/live", platform::HttpMethod::Post);
    request->SetRawBody(line);
    request->headers().Add("Content-Type", "text/plain");
    // The line is captured by value because the answer may come after this call has returned.
    request->onFinished = [line](const platform::HttpRequestPtr&, const platform::HttpResult& result) {
        std::printf("live: %s -> %s\n", line.c_str(), result.body.c_str());
        std::fflush(stdout);
    };
    platform::Services::http().Send(request);
    return {};
}

} // namespace vr::app
