/*
 * Keeps the state of a cloud transfer task and stores lists of tasks as JSON. Writing seals the
 * key secret and the session token under an encryption key; reading brings numbers into range,
 * opens the sealed values and drops credentials it cannot open. The seal is tied to the task's id
 * and the field name, so both must be the same on writing and reading.
 */
#include "create/cloud/CloudTaskData.h"

#include "platform/Crypto.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <type_traits>

namespace vr::ZAVCloudDataSpace {

// Takes the transfer back to its start, forgetting the upload id and part tags, while the task's
// id, name, size and file path stay.
void CloudTaskData::Reset() {
    CloudNetInfo::Reset();
    state = kTaskWaiting;
    progress = 0;
    filePosition = 0;
    imitateValue = 0;
    imitateSpeed = 0;
    uploadId.clear();
    uploadPartTags.clear();
    objectTag.clear();
}

// Takes the server's task id along with the credentials; the overload for CloudNetInfo leaves
// taskId as it is.
void CloudTaskData::Copy(const CloudUploadInfo& info) {
    CopyCredentials(info);
    taskId = info.taskId;
}

void CloudTaskData::Copy(const CloudNetInfo& info) {
    CopyCredentials(info);
}

// Copies the task's own fields only; the credentials are left to CopyCredentials.
void CloudTaskData::CopyFields(const CloudTaskData& o) {
    id = o.id;
    taskId = o.taskId;
    resourceId = o.resourceId;
    name = o.name;
    duration = o.duration;
    size = o.size;
    poster = o.poster;
    filePath = o.filePath;
    // Atomics cannot be assigned from one another, so the value is loaded and then stored. State
    // and progress are copied one after the other, not as a single snapshot.
    state = o.state.load();
    progress = o.progress.load();
    filePosition = o.filePosition;
    imitateValue = o.imitateValue;
    imitateSpeed = o.imitateSpeed;
    uploadId = o.uploadId;
    uploadPartTags = o.uploadPartTags;
    objectTag = o.objectTag;
}

} // namespace vr::ZAVCloudDataSpace

namespace vr::ZAVCloudDataSpace {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";
// Marks a sealed value; no key or token the server issues starts with it.
constexpr std::string_view kSealed = "VRSEAL1:";

// Bound to the sealed value as associated data. For the task "7" this gives
// "CloudTask:sessionToken:7", so a value moved to another field or task no longer opens. Changing
// this format makes values already stored unreadable.
std::string Aad(const CloudTaskData& t, const char* field) {
    return std::string("CloudTask:") + field + ":" + t.id;
}

std::string Seal(const std::optional<std::string>& key, const CloudTaskData& t, const char* field,
                 const std::string& value) {
    // Empty stays empty and unmarked, so that it reads back as an absent credential.
    if (value.empty())
        return value;
    // The key must hold a value here; WriteCloudTaskFile seals only when it has one.
    std::string sealed = platform::crypto::AesGcmSeal(*key, value, Aad(t, field));
    // If sealing fails, an empty value is written, never the plain one.
    return sealed.empty() ? std::string() : std::string(kSealed) + platform::crypto::Base64Encode(sealed);
}

// False when the value is sealed and cannot be opened.
bool Open(const std::optional<std::string>& key, const CloudTaskData& t, const char* field,
          std::string& value) {
    // A value without the mark counts as plain and is kept unchanged.
    if (!value.starts_with(kSealed))
        return true;
    auto raw = platform::crypto::Base64Decode(std::string_view(value).substr(kSealed.size()));
    // A missing key, bad Base64 and a failed decryption all end the same way: false, with value
    // untouched.
    auto plain = raw && key ? platform::crypto::AesGcmOpen(*key, *raw, Aad(t, field)) : std::nullopt;
    if (!plain)
        return false;
    value = std::move(*plain);
    return true;
}

std::string Text(const Json& j, const char* key) {
    auto it = j.find(key);
    return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

template <typename N> N Number(const Json& j, const char* key) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number())
        return N{};
    if constexpr (std::is_floating_point_v<N>) {
        double v = it->get<double>();
        return std::isfinite(v) ? static_cast<N>(v) : N{};
    } else {
        // Whole-number fields refuse floating-point input, so even 12.0 reads as 0.
        if (it->is_number_float())
            return N{};
        // Unsigned values above the signed 64-bit maximum are capped there, as the cast would turn
        // them negative.
        return it->is_number_unsigned()
                   ? static_cast<N>(std::min<std::uint64_t>(it->get<std::uint64_t>(), INT64_MAX))
                   : static_cast<N>(it->get<std::int64_t>());
    }
}

} // namespace

std::string WriteCloudTaskFile(const CloudTaskFile& file, const std::optional<std::string>& key) {
    Json list = Json::array();
    for (const auto& t : file.list) {
        if (!t)
            continue;
        // Without a key the three credential fields are written empty and the rest of the task is
        // still saved.
        bool credentials = key.has_value();
        Json tags = Json::array();
        for (const auto& tag : t->uploadPartTags)
            tags.push_back(tag);
        list.push_back(Json{
            {"accessKeyId", credentials ? t->accessKeyId : std::string()},
            {"accessKeySecret",
             credentials ? Seal(key, *t, "accessKeySecret", t->accessKeySecret) : std::string()},
            {"sessionToken", credentials ? Seal(key, *t, "sessionToken", t->sessionToken) : std::string()},
            {"bucket", t->bucket},
            {"objectKey", t->objectKey},
            {"region", t->region},
            {"endpoint", t->endpoint},
            {"id", t->id},
            {"taskId", t->taskId},
            {"resourceId", t->resourceId},
            {"name", t->name},
            {"duration", t->duration},
            {"size", t->size},
            {"poster", t->poster},
            {"filePath", t->filePath},
            {"state", t->state.load()},
            {"progress", t->progress.load()},
            {"filePosition", t->filePosition},
            {"imitateValue", t->imitateValue},
            {"imitateSpeed", t->imitateSpeed},
            {"uploadId", t->uploadId},
            {"uploadPartTags", tags},
            {"objectTag", t->objectTag}});
    }
    // By default dump throws on invalid UTF-8; with replace, a file name holding odd bytes does
    // not stop the whole list from being saved.
    return std::string(kBom) + Json{{"list", list}}.dump(-1, ' ', false, Json::error_handler_t::replace);
}

CloudTaskFile ReadCloudTaskFile(std::string_view bytes, const std::optional<std::string>& key) {
    if (bytes.starts_with(kBom))
        bytes.remove_prefix(kBom.size());
    CloudTaskFile file;
    // Exceptions are off, so damaged text gives a discarded value and an empty list.
    Json j = Json::parse(bytes, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("list") || !j["list"].is_array())
        return file;
    for (const auto& item : j["list"]) {
        if (!item.is_object())
            continue;
        auto t = std::make_shared<CloudTaskData>();
        t->accessKeyId = Text(item, "accessKeyId");
        t->accessKeySecret = Text(item, "accessKeySecret");
        t->sessionToken = Text(item, "sessionToken");
        t->bucket = Text(item, "bucket");
        t->objectKey = Text(item, "objectKey");
        t->region = Text(item, "region");
        t->endpoint = Text(item, "endpoint");
        t->id = Text(item, "id");
        t->taskId = Text(item, "taskId");
        t->resourceId = Text(item, "resourceId");
        t->name = Text(item, "name");
        // Read as 64 bits and then clamped: 3000000000 becomes 2147483647 instead of wrapping.
        t->duration = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(Number<std::int64_t>(item, "duration"), INT32_MIN, INT32_MAX));
        // Size comes before filePosition because it is the upper bound there, and std::clamp needs
        // a bound that is not below 0.
        t->size = std::max<std::int64_t>(0, Number<std::int64_t>(item, "size"));
        t->poster = Text(item, "poster");
        t->filePath = Text(item, "filePath");
        std::int64_t state = Number<std::int64_t>(item, "state");
        // A state outside the known range is loaded as failed.
        t->state =
            state >= kTaskWaiting && state <= kTaskStored ? static_cast<std::int32_t>(state) : kTaskFailed;
        t->progress = std::clamp(Number<float>(item, "progress"), 0.0f, 1.0f);
        // A position of 500 in a file of 300 bytes becomes 300.
        t->filePosition = std::clamp<std::int64_t>(Number<std::int64_t>(item, "filePosition"), 0, t->size);
        t->imitateValue = Number<float>(item, "imitateValue");
        t->imitateSpeed = Number<float>(item, "imitateSpeed");
        t->uploadId = Text(item, "uploadId");
        if (auto tags = item.find("uploadPartTags"); tags != item.end() && tags->is_array())
            for (const auto& tag : *tags)
                if (tag.is_string())
                    t->uploadPartTags.push_back(tag.get<std::string>());
        t->objectTag = Text(item, "objectTag");
        // A task without an id is dropped; the seals depend on the id too, so it has to be read
        // before they are opened.
        if (t->id.empty())
            continue;
        // One value that fails to open is enough to drop the credentials as a set.
        if (!Open(key, *t, "accessKeySecret", t->accessKeySecret) ||
            !Open(key, *t, "sessionToken", t->sessionToken)) {
            // Sealed with a key this installation no longer has: the server issues new ones.
            t->CloudNetInfo::Reset();
        }
        // A key id is of no use without its secret, so the two are kept or cleared together.
        if (t->accessKeySecret.empty())
            t->accessKeyId.clear();
        file.list.push_back(std::move(t));
    }
    return file;
}

} // namespace vr::ZAVCloudDataSpace
