// What the bullet-comment tests share: the main scene's comment view and engine, the texts in flight,
// a logged-in demo user, and the fake server's routes for comment lists.
#pragma once

#include "support/FeedScene.h"

#include "net/session/ZAVUserSessionManager.h"
#include "player/comments/ZAVDanMuNewControl.h"
#include "player/comments/ZAVDanMuNewMgr.h"
#include "shell/PanelName.h"

#include <map>
#include <string>
#include <vector>

namespace commentstest {

using namespace playertest;
using vr::PanelName;
using vr::DanMuFunc::ZAVDanMuNewMgr;

inline constexpr const char* kList = "/vr/resource/works/getBarrageList";
inline constexpr const char* kSend = "/vr/resource/works/publishBarrage";

inline json Comment(int id, const std::string& content, long long ms) {
    return {{"id", id}, {"content", content}, {"offsetTime", ms}, {"authorID", "77"}};
}

inline std::string QueryValue(const FakeApiServer::Request& r, const std::string& key) {
    for (auto& [k, v] : r.query)
        if (k == key)
            return v;
    return {};
}

// Answers the comment list of each work from the table, after the work's delay.
inline void ServeComments(FakeApiServer& server, std::map<std::string, json> lists,
                          std::map<std::string, double> delays = {}) {
    server.On(kList, [lists, delays](const FakeApiServer::Request& r) {
        std::string work = QueryValue(r, "workId");
        auto it = lists.find(work);
        auto reply = FakeApiServer::Reply::Json(
            {{"code", "0"},
             {"msg", ""},
             {"body", {{"list", it == lists.end() ? json::array() : it->second}}}});
        if (auto d = delays.find(work); d != delays.end())
            reply.delaySeconds = d->second;
        return reply;
    });
}

inline vr::ZAVDanMuNewControl& View(FeedScene& s) {
    return *dynamic_cast<vr::ZAVDanMuNewControl*>(
        s.ui().GetBaseUIFormWithName(PanelName::ZAV_DANMU_NEW_CHAT_PANEL));
}

// The texts now flying, in the order they started.
inline std::vector<std::string> Flying() {
    std::vector<std::string> texts;
    if (auto* mgr = ZAVDanMuNewMgr::Instance())
        for (auto& o : mgr->msgTextList)
            if (o)
                texts.push_back(o->GetComponent<vr::DanMuFunc::ZAVDanMuNewText>()->text->text());
    return texts;
}

inline void LogIn(bool auditor = false) {
    vr::LoginResult login;
    login.accessToken = "token";
    login.user.userId = "101";
    login.user.nickName = "Demo";
    login.user.isAuditor = auditor ? 1 : 0;
    vr::ZAVUserSessionManager::UpdateUserSession(login, false);
}

} // namespace commentstest
