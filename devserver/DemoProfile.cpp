/*
 * Numbers the default avatars 1 to kDefaultHeads as "head-1", "head-2" and so on, lists them on
 * request, and resolves a photo id in a profile update against that set first and the object store
 * second.
 */
#include "DemoProfile.h"
#include "DemoEnvelope.h"

#include <fmt/core.h>

namespace vidro::server {

namespace {

using Json = nlohmann::ordered_json;

constexpr int kDefaultHeads = 12;

std::string HeadId(int n) {
    return fmt::format("head-{}", n);
}

} // namespace

std::optional<std::string> DemoProfile::Answer(const std::string& path, const Query&, const std::string&,
                                               const std::string& base) const {
    if (path != "/vr/user/getDefaultHeadPhotoList")
        return std::nullopt;
    Json list = Json::array();
    for (int n = 1; n <= kDefaultHeads; ++n)
        list.push_back({{"photoId", HeadId(n)}, {"headPhoto", fmt::format("{}/media/head{}.png", base, n)}});
    return Ok(Json{{"list", list}}).dump();
}

std::string DemoProfile::Rewrite(const std::string& path, const std::string& body) const {
    if (path != "/vr/user/updatePersonalUserInfo")
        return body;
    // Parsing without exceptions turns a malformed body into a non-object, which is passed on
    // unchanged.
    Json request = Json::parse(body.empty() ? "{}" : body, nullptr, false);
    if (!request.is_object() || !request.contains("photoId") || !request["photoId"].is_string())
        return body;
    std::string id = request["photoId"].get<std::string>();
    for (int n = 1; n <= kDefaultHeads; ++n)
        if (id == HeadId(n)) {
            // fmt halves the doubled braces, so "head-3" gives "{{BASE}}/media/head3.png" with the
            // placeholder still to be filled in.
            request["headPhoto"] = fmt::format("{{{{BASE}}}}/media/head{}.png", n);
            return request.dump();
        }
    // An id found in neither place leaves "headPhoto" as the request had it.
    if (auto address = m_stored(id)) {
        request["headPhoto"] = *address;
        fmt::print("head photo of the profile update: {}\n", *address);
    }
    return request.dump();
}

} // namespace vidro::server
