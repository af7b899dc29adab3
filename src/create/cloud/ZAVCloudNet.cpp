/*
 * Wraps each cloud-space endpoint in one static call that keeps no state between requests. A call
 * builds a JSON object of parameters, names the record to parse the answer into, and passes two
 * handlers to ApiRequest: one delivers the record, the other comes from LogFailure. Callbacks are
 * captured by value because the answer arrives after the call has returned. Where a caller has to
 * learn of a failure, LogFailure gets a second step that delivers null or shows the message.
 */
#include "create/cloud/ZAVCloudNet.h"

#include "engine/core/Log.h"
#include "net/api/ApiRequest.h"
#include "widgets/popups/ZAVCommonTipView.h"

namespace vr {

namespace {

using namespace ZAVCloudDataSpace;

// Failures are logged with the endpoint; the message is the server's text, never a credential.
OnRequestFailDelegate LogFailure(const char* path, std::function<void(const std::string&)> then = nullptr) {
    // Captures the pointer, not the text, so path must outlive the request; the endpoint constants
    // do. The optional second step runs after the logging.
    return [path, then = std::move(then)](const std::string& message) {
        engine::Log::Error(std::string("[Cloud]: ") + path + " failed: " + message);
        if (then)
            then(message);
    };
}

Json IdList(const std::vector<std::string>& ids) {
    // Starts as an array, so an empty list is sent as [] instead of a JSON null.
    Json list = Json::array();
    for (const auto& id : ids)
        list.push_back(id);
    return list;
}

// Answers whose body is not read.
OnRequestSuccessDelegate<QHEmptyBody> Ignoring(engine::Delegate<void()> callback) {
    return [callback](const QHEmptyBody&) { Deliver(callback); };
}

} // namespace

void ZAVCloudNet::GetResList(int page, engine::Delegate<void(const CloudResList&)> callback, int pageCap) {
    Json p{{"category", 1}, {"page", page}, {"pageCap", pageCap}};
    ApiRequest::Get<CloudResList>(
        GET_RES_LIST, std::move(p), [callback](const CloudResList& list) { Deliver(callback, list); },
        LogFailure(GET_RES_LIST));
}

void ZAVCloudNet::GetStorage(engine::Delegate<void(const CloudStorage&)> callback) {
    ApiRequest::Get<CloudStorage>(
        GET_STORAGE, Json::object(), [callback](const CloudStorage& s) { Deliver(callback, s); },
        LogFailure(GET_STORAGE));
}

void ZAVCloudNet::GetUploadInfo(int fileType, engine::Delegate<void(const CloudUploadInfo*)> callback) {
    // fileType travels as text, 1 becoming "1", while posterStrategy stays a number.
    Json p{{"fileType", std::to_string(fileType)}, {"posterStrategy", 0}};
    // The callback gets the address of the parsed answer, which is good for the length of the call
    // only: whatever it wants to keep, it has to copy.
    ApiRequest::Get<CloudUploadInfo>(
        GET_UPLOAD_INFO, std::move(p), [callback](const CloudUploadInfo& info) { Deliver(callback, &info); },
        LogFailure(GET_UPLOAD_INFO, [callback](const std::string&) {
            // The cast gives Deliver a null of the same pointer type that the success path passes.
            Deliver(callback, static_cast<const CloudUploadInfo*>(nullptr));
        }));
}

void ZAVCloudNet::AddUploadInfo(const CloudTaskPtr& taskData,
                                engine::Delegate<void(const CloudTaskPtr&)> callback) {
    // Without a task nothing is sent and the callback is not called, not even with null.
    if (!taskData)
        return;
    Json p{{"taskId", taskData->taskId},
           {"duration", taskData->duration},
           {"name", taskData->name},
           {"size", taskData->size},
           {"category", 1}};
    // Both handlers hold the shared pointer, so the task lives until the answer even if it leaves
    // the manager's tables meanwhile. Success does not change its state here; that is left to the
    // callback.
    ApiRequest::Post<QHEmptyBody>(
        UPLOAD_END, std::move(p), [taskData, callback](const QHEmptyBody&) { Deliver(callback, taskData); },
        LogFailure(UPLOAD_END, [taskData, callback](const std::string&) {
            // Set before the callback, so code run from there already finds kTaskFailed. The
            // callback gets an empty pointer, so a caller that must know which task failed has to
            // keep its own reference.
            taskData->state = kTaskFailed;
            Deliver(callback, CloudTaskPtr());
        }));
}

void ZAVCloudNet::GetDownloadInfo(const std::string& resourceId,
                                  engine::Delegate<void(const CloudNetInfo*)> callback) {
    ApiRequest::Get<CloudNetInfo>(
        GET_DOWNLOAD_INFO, Json{{"resourceId", resourceId}},
        [callback](const CloudNetInfo& info) { Deliver(callback, &info); },
        LogFailure(GET_DOWNLOAD_INFO, [callback](const std::string&) {
            Deliver(callback, static_cast<const CloudNetInfo*>(nullptr));
        }));
}

void ZAVCloudNet::RequestRenemeRes(const std::string& resId, const std::string& name,
                                   engine::Delegate<void()> callback) {
    ApiRequest::Post<QHEmptyBody>(RES_RENAME, Json{{"resourceId", resId}, {"name", name}}, Ignoring(callback),
                                  LogFailure(RES_RENAME));
}

void ZAVCloudNet::RequestDeleteRes(const std::vector<std::string>& resIdList,
                                   engine::Delegate<void()> callback) {
    ApiRequest::Post<QHEmptyBody>(RES_DELETE, Json{{"resources", IdList(resIdList)}}, Ignoring(callback),
                                  LogFailure(RES_DELETE));
}

void ZAVCloudNet::RequestConfig(engine::Delegate<void(const std::vector<int>*)> callback) {
    ApiRequest::Get<CloudConfig>(
        GET_CONFIG, Json::object(),
        [callback](const CloudConfig& config) {
            // Copied because the record holds int32_t and the callback takes a vector of int;
            // order and the -1 entry are kept. The vector is local, so the pointer is valid during
            // the callback only.
            std::vector<int> days(config.shareDays.begin(), config.shareDays.end());
            Deliver(callback, &days);
        },
        LogFailure(GET_CONFIG, [callback](const std::string&) {
            Deliver(callback, static_cast<const std::vector<int>*>(nullptr));
        }));
}

void ZAVCloudNet::SendShareMsg(int needCode, int day, const std::vector<std::string>& resIds,
                               engine::Delegate<void(const CloudShareLink&)> callback) {
    // The same endpoint and answer as GetShareLink; sendToDevice is the one parameter that
    // differs, so a change to the shared ones belongs in both.
    Json p{{"needPasscode", needCode},
           {"validDays", day},
           {"resources", IdList(resIds)},
           {"sendToDevice", true}};
    ApiRequest::Post<CloudShareLink>(
        SHARE_GET_LINK, std::move(p), [callback](const CloudShareLink& link) { Deliver(callback, link); },
        LogFailure(SHARE_GET_LINK));
}

void ZAVCloudNet::GetShareLink(int needCode, int day, const std::vector<std::string>& resIds,
                               engine::Delegate<void(const CloudShareLink&)> callback) {
    Json p{{"needPasscode", needCode}, {"validDays", day}, {"resources", IdList(resIds)}};
    ApiRequest::Post<CloudShareLink>(
        SHARE_GET_LINK, std::move(p), [callback](const CloudShareLink& link) { Deliver(callback, link); },
        LogFailure(SHARE_GET_LINK));
}

// Trades the short id of a link for the share's details. The shareId in the answer, not tinyId, is
// what GetShareResList and SaveShareRes take.
void ZAVCloudNet::GetShareInfo(const std::string& tinyId,
                               engine::Delegate<void(const CloudShareInfo&)> callback) {
    ApiRequest::Get<CloudShareInfo>(
        GET_SHARE_INFO, Json{{"tinyId", tinyId}},
        [callback](const CloudShareInfo& info) { Deliver(callback, info); }, LogFailure(GET_SHARE_INFO));
}

void ZAVCloudNet::GetShareResList(const std::string& shareId, const std::optional<std::string>& passcode,
                                  engine::Delegate<void(const CloudShareRes&)> callback) {
    Json p{{"shareId", shareId}};
    if (passcode)
        p["passcode"] = *passcode;
    // On failure the tip is all the user gets: the callback stays silent, so a form waiting for
    // the list is not told.
    ApiRequest::Get<CloudShareRes>(
        GET_SHARE_RES, std::move(p), [callback](const CloudShareRes& res) { Deliver(callback, res); },
        LogFailure(GET_SHARE_RES, [](const std::string& message) {
            ZAVCommonTipView::OpenTipViewWithText(message, nullptr, false);
        }));
}

void ZAVCloudNet::SaveShareRes(const std::string& shareId, const std::vector<std::string>& resIds,
                               engine::Delegate<void()> callback) {
    ApiRequest::Post<QHEmptyBody>(SAVE_SHARE_RES, Json{{"shareId", shareId}, {"resources", IdList(resIds)}},
                                  Ignoring(callback), LogFailure(SAVE_SHARE_RES));
}

} // namespace vr
