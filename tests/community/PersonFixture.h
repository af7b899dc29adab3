// The person pages against the fake API server: users, their works and lists answered per route, with
// helpers to open a page and read what it shows.
#pragma once

#include "account/AccountFixture.h"

#include "community/person/ZAVPersonPageController.h"
#include "community/person/ZAVPersonPageUserListController.h"
#include "engine/ui/Button.h"
#include "widgets/RecyclingGridView.h"
#include "widgets/popups/ZAVCommonToastPanel.h"
#include "widgets/popups/ZAVCommonToastView.h"
#include "widgets/popups/ZAVToastViewPanel.h"

#include <map>
#include <string>

namespace vr::testing {

inline constexpr const char* kPersonPage = PanelName::ZAV_PERSON_PAGE_PANEL;
inline constexpr const char* kUserList = PanelName::ZAV_PERSON_PAGE_USER_LIST;

inline nlohmann::json UserJson(const std::string& id, const std::string& nick, int followStatus = 0) {
    return {{"userId", id},    {"userCode", "88" + id}, {"nickName", nick}, {"headPhoto", ""},
            {"likeNum", 1500}, {"fansNum", 12},         {"followdNum", 3},  {"followStatus", followStatus}};
}
inline nlohmann::json UserInfoAnswer(const std::string& id, const std::string& nick, int followStatus = 0,
                                     const std::string& block = "0") {
    return Envelope({{"user", UserJson(id, nick, followStatus)}, {"socialConnections", {{"status", block}}}});
}
inline nlohmann::json WorkJson(const std::string& id, const std::string& authorId, int state = 1) {
    return {{"workId", id},
            {"workTitle", "Work " + id},
            {"playUrl", "http://127.0.0.1:9/" + id + ".mp4"},
            {"poster", ""},
            {"duration", 65000},
            {"quality", 111},
            {"state", state},
            {"author", {{"userId", authorId}, {"nickName", "A"}}}};
}
// A page of works numbered from first, of a list that holds total works.
inline nlohmann::json WorksPage(const std::string& prefix, int first, int count, int total,
                                const std::string& authorId = "501") {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        list.push_back(WorkJson(prefix + std::to_string(first + i), authorId));
    return Envelope({{"total", total}, {"list", list}});
}
inline nlohmann::json UsersPage(int first, int count, int total, int followStatus = 0) {
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < count; ++i)
        list.push_back({{"userId", std::to_string(700 + first + i)},
                        {"nickName", "Fan " + std::to_string(first + i)},
                        {"headPhoto", ""},
                        {"followStatus", followStatus}});
    return Envelope({{"total", total}, {"list", list}});
}

class PersonTest : public AccountTest {
protected:
    PersonTest() {
        WriteConfig(10, 1);
        for (const char* path : {"/vr/resource/myWork/getWorkList", "/vr/resource/myWork/getLikeWorkList",
                                 "/vr/resource/myWork/getCollectWorkList"})
            server.OnJson(path, Envelope({{"total", 0}, {"list", nlohmann::json::array()}}));
        server.OnJson("/vr/user/getPersonalUserinfoHost", UserInfoAnswer("101", "Me"));
        server.OnJson("/vr/user/getPersonalUserinfoGuest", UserInfoAnswer("501", "Lin"));
    }

    void Open(const std::string& userId) {
        ZAVPersonPageController::OpenPersonPage(userId);
        world.RunFrames(2);
    }
    ZAVPersonPageInfoController& Header() {
        return *Form<ZAVPersonPageController>(kPersonPage)->PersonPageInfoController;
    }
    bool ObjShown(const char* form, const std::string& name) {
        auto* o = Find(form, name);
        return o && o->activeInHierarchy();
    }
    // The query value of the n-th request to the path (from 0).
    std::string QueryOf(const std::string& path, size_t n, const std::string& key) {
        auto requests = server.RequestsTo(path);
        if (n >= requests.size())
            return "<not sent>";
        for (auto& [k, v] : requests[n].query)
            if (k == key)
                return v;
        return "<absent>";
    }
    // The comment-style toast's text while it shows, else empty.
    std::string CommentToast() {
        auto* t = Form<ZAVCommonToastPanel>(PanelName::ZAV_COMMENT_TOAST);
        return t && t->sceneObject()->activeInHierarchy() && t->label ? t->label->text() : std::string();
    }
    std::string ToastView() {
        auto* t = Form<ZAVCommonToastView>(PanelName::ZAV_COMMON_TOAST_VIEW);
        return t && t->sceneObject()->activeInHierarchy() && t->MessageText ? t->MessageText->text()
                                                                            : std::string();
    }
    int Cells(const char* form, const std::string& gridName) {
        auto* o = Find(form, gridName);
        auto* grid = o ? o->GetComponent<RecyclingGridView>() : nullptr;
        return grid ? grid->ItemTotalCount() : -1;
    }
    void ScrollToTop(const char* form, const std::string& gridName) {
        auto* o = Find(form, gridName);
        if (auto* scroll = o ? o->GetComponent<engine::ScrollRect>() : nullptr)
            scroll->SetVerticalNormalizedPosition(1);
        world.RunFrames(1);
    }
    // Pulls a scrolling list past its end, as a drag upwards would.
    void PullPastEnd(const char* form, const std::string& gridName) {
        auto* o = Find(form, gridName);
        auto* scroll = o ? o->GetComponent<engine::ScrollRect>() : nullptr;
        ASSERT_TRUE(scroll);
        scroll->SetVerticalNormalizedPosition(-0.5f);
        world.RunFrames(1);
    }
    // The same pull let go at once: the list is back at its end before any answer can land. A refusal
    // that lands while the list still springs back re-arms loading, and the spring's next step past the
    // end is a scroll past the end that asks again.
    void PullPastEndAndLetGo(const char* form, const std::string& gridName) {
        auto* o = Find(form, gridName);
        auto* scroll = o ? o->GetComponent<engine::ScrollRect>() : nullptr;
        ASSERT_TRUE(scroll);
        scroll->SetVerticalNormalizedPosition(-0.5f);
        scroll->StopMovement();
        scroll->SetVerticalNormalizedPosition(0);
        world.RunFrames(1);
    }
};

} // namespace vr::testing
