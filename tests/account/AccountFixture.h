// The main scene's real forms against the fake API server, with the plug-in simulation answering the
// one-key login: what a user sees of the login and account screens, and what reached the server.
#pragma once

#include "net/NetFixture.h"

#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "player/core/MediaController.h"
#include "shell/PanelName.h"
#include "shell/events/EventDispatcher.h"
#include "shell/forms/UIManager.h"
#include "shell/localization/LauguageMgr.h"
#include "widgets/popups/FormsNetWaitUi.h"
#include "widgets/popups/FormsSessionUi.h"
#include "widgets/popups/ZAVCommonTipView.h"
#include "widgets/popups/ZAVToastPanel.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace vr::testing {

using Reply = platform::testing::FakeApiServer::Reply;
using Request = platform::testing::FakeApiServer::Request;

// Wraps a body as a success. The code is the string "0", not a number, and with no argument the
// body is an empty object rather than null, so Envelope() gives code "0", an empty msg and body
// {}.
inline nlohmann::json Envelope(nlohmann::json body = nlohmann::json::object()) {
    return {{"code", "0"}, {"msg", ""}, {"body", std::move(body)}};
}
// Keeps the shape of a success, with the body still an object, so only the code and the message
// tell a refusal apart.
inline nlohmann::json Refusal(const std::string& code, const std::string& message) {
    return {{"code", code}, {"msg", message}, {"body", nlohmann::json::object()}};
}
// The tokens and the user code derive from the user id: "101" gives tok-101, ref-101 and 88101.
// The phone, area code and e-mail are the same for each user.
inline nlohmann::json LoginAnswer(int isRegister, const std::string& userId = "101", int accountType = 1) {
    return Envelope({{"accessToken", "tok-" + userId},
                     {"refreshToken", "ref-" + userId},
                     {"isRegister", isRegister},
                     {"accountType", accountType},
                     {"user",
                      {{"userId", userId},
                       {"userCode", "88" + userId},
                       {"nickName", "Nick"},
                       {"bindPhone", "13800000000"},
                       {"areaCode", "86"},
                       {"email", "a@b.example"}}}});
}

// A query value of a request as it arrived (decoded), or "<absent>".
inline std::string QueryOf(const Request& r, const std::string& key) {
    // The first match wins if a key was sent twice.
    for (auto& [k, v] : r.query)
        if (k == key)
            return v;
    // Tells a key that was not sent from one sent with an empty value.
    return "<absent>";
}

// Builds the scene, a player and the form-based wait and session UIs before each test body, then
// offers lookups by form path. Each lookup asks the UIManager anew and keeps no pointer, so it
// stays right when a form is closed and opened again between two steps.
class AccountTest : public NetTest {
protected:
    AccountTest() {
        engine::SceneManager::LoadScene("MobShortVideo");
        world.RunFrames(1);
        player = engine::SceneObject::Create("CenterController")->AddComponent<MediaController>();
        NetWaitUi::Install(std::make_shared<FormsNetWaitUi>());
        SessionUi::Install(std::make_shared<FormsSessionUi>());
        EventDispatcher::Instance().addEventListener("ZAV_RECOVER_PLAYING_STATE",
                                                     [this](const std::any&) { ++recovered; });
    }

    UIManager& ui() { return *UIManager::GetInstance(); }
    // Null both when no form is held under the path and when the form there is of another type.
    template <typename T> T* Form(const char* path) {
        return dynamic_cast<T*>(ui().GetBaseUIFormWithName(path));
    }
    // A form that exists but is inactive, itself or through a parent, counts as not shown.
    bool Shown(const char* path) {
        auto* f = ui().GetBaseUIFormWithName(path);
        return f && f->sceneObject()->activeInHierarchy();
    }
    // The path of an object of a shown form, for a click or a typed text: "<form path>/<child>".
    std::string In(const char* form, const std::string& child) {
        // Only the form is looked up; the child is appended unchecked. A missing form yields a
        // text that names it.
        auto* f = ui().GetBaseUIFormWithName(form);
        return f ? f->sceneObject()->Path() + "/" + child : std::string("<no form ") + form + ">";
    }
    // The path of an object of a form found by its name alone, wherever it sits in the form.
    std::string At(const char* form, const std::string& name) {
        auto* o = Find(form, name);
        return o ? o->Path() : "<no " + name + " in " + form + ">";
    }
    // Null when either the form or the child is missing, so tests also use it to check that an
    // object is gone.
    engine::SceneObject* Find(const char* form, const std::string& child) {
        auto* f = ui().GetBaseUIFormWithName(form);
        return f ? f->sceneObject()->FindDescendant(child) : nullptr;
    }
    std::string TextOf(const char* form, const std::string& child) {
        auto* o = Find(form, child);
        // The text is searched for below the named object, so a button's name is enough to read
        // its label, as with "60s" on getCodeBtn.
        auto* t = o ? o->GetComponentInChildren<engine::Text>(true) : nullptr;
        return t ? t->text() : std::string("<none>");
    }
    // Also false when the object or its Button is missing.
    bool Interactable(const char* form, const std::string& child) {
        auto* o = Find(form, child);
        auto* b = o ? o->GetComponent<engine::Button>() : nullptr;
        return b && b->IsInteractable();
    }
    // The text of the common tip when it shows, else empty.
    std::string Tip() {
        auto* tip = Form<ZAVCommonTipView>(PanelName::ZAV_COMMON_TIP_VIEW);
        return tip && tip->sceneObject()->activeInHierarchy() ? tip->Content() : std::string();
    }
    // Unlike Tip, this does not ask whether the panel is showing: a hidden toast still returns its
    // last text.
    std::string Toast() {
        auto* toast = Form<ZAVToastPanel>(PanelName::ZAV_TOAST_PANEL);
        return toast && toast->label ? toast->label->text() : std::string();
    }
    // Looks the id up in the current language, so call it after a switch. An unknown id comes back
    // inside the text, which makes a failed comparison name it.
    std::string Localised(const std::string& id) {
        return LauguageMgr::GetInstance().ShowText(id).value_or("<missing " + id + ">");
    }
    // Counts over the whole test. To check a single step, take the count before it and compare the
    // difference.
    size_t Sent(const std::string& path) { return server.RequestsTo(path).size(); }
    // Gives a null value when nothing was sent and a discarded one when the body is not JSON,
    // since parsing is told not to throw.
    nlohmann::json LastBody(const std::string& path) {
        auto requests = server.RequestsTo(path);
        return requests.empty() ? nlohmann::json()
                                : nlohmann::json::parse(requests.back().body, nullptr, false);
    }
    // Has two distinct failure texts: "<not sent>" when no request reached the path, "<absent>"
    // when the last one lacked the key.
    std::string LastQuery(const std::string& path, const std::string& key) {
        auto requests = server.RequestsTo(path);
        if (requests.empty())
            return "<not sent>";
        for (auto& [k, v] : requests.back().query)
            if (k == key)
                return v;
        return "<absent>";
    }

    MediaController* player{nullptr};
    // Counts the recover events, so a test can tell exactly one from none or several.
    int recovered{0};
};

} // namespace vr::testing
