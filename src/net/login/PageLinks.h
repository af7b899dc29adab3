// The addresses of the policy pages that the login and the about page open, of the creators' site that
// the publish notice names and of the daily sign-in's points rules, and the editor's fallback song
// (deployment configuration).
#pragma once

#include <string>

namespace vr {

struct PageLinks final {
    static constexpr const char* kResource = "ConfigFile/PageLinks";
    static constexpr const char* kOverrideFile = "PageLinks.json";

    std::string privacyPolicy;
    std::string privacyPolicyEnglish;
    std::string userAgreement;
    std::string userAgreementEnglish;
    std::string openSourceNotice;
    std::string creatorsLogin;
    std::string creatorsHost;
    std::string crowdfunding;
    // The rules of the daily sign-in's points.
    std::string pointsRules;
    // The editor's music for a song that names no file of its own.
    std::string defaultSong;

    // Read on first use in each run.
    static const PageLinks& Current();
    // The privacy policy and the user agreement in the page language of a language code.
    std::string PrivacyPolicyFor(const std::string& languageCode) const;
    std::string UserAgreementFor(const std::string& languageCode) const;
};

} // namespace vr
