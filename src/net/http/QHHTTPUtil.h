// Completes a request URL for sending: the caller's parameters, "ts", "curUserId", "lang" and the signature.
#pragma once

#include "net/records/JsonMapper.h"

#include <cstdint>
#include <optional>
#include <string>

namespace vr {

class QHHTTPUtil final {
public:
    static std::string ServerSalt();
    static inline const std::string VR_CurrentUserId = "curUserId";
    static inline const std::string VR_CurrentLanguage = "lang";
    static inline const std::string VR_Timestamp = "ts";
    static inline const std::string VR_Sign = "sign";
    static inline const std::string CurUserId = "curUserId";
    static constexpr std::int64_t VRRequestVaildSeconds = 3600;

    // parameters may be null (no parameters); its "curUserId" entry is removed in place, so a body built
    // from it afterwards never carries one. nullopt when no URI can be formed.
    static std::optional<std::string> CreateRequestUri(const std::string& url, Json* parameters,
                                                       bool insertParamInQuery);
    // Keys and values are percent-encoded where they would change the query's structure.
    static std::optional<std::string> UpdateQuery(const std::string& url, const Json& parameters);
    static std::optional<std::string> AddTimestampInQuery(const std::string& url);
    static std::optional<std::string> AddCurserIdInQuery(const std::string& url);
    static std::optional<std::string> AddLanguageInQuery(const std::string& url);
    static std::optional<std::string> AddSignInQuery(const std::string& url);

    static std::int64_t VaildTimeStamp();
    static std::int64_t TimeStamp();
    static std::string CreateMorventURLMd5Sign(const std::string& url);
    static std::string CalculateMD5Hash(const std::string& text);

    // The plain text form of a parameter value ("True"/"False" for flags, empty for null).
    static std::string ValueText(const Json& value);
};

} // namespace vr
