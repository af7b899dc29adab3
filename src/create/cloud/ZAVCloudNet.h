// The requests of the cloud space: each builds its parameters and hands the parsed answer to its callback on
// the main thread. A callback made with an owner is dropped once the owner is gone; a missing one is skipped.
#pragma once

#include "create/cloud/CloudTaskData.h"
#include "create/cloud/ZAVCloudDataSpace.h"
#include "engine/core/Delegate.h"

#include <optional>
#include <string>
#include <vector>

namespace vr {

class ZAVCloudNet final {
public:
    using CloudResList = ZAVCloudDataSpace::CloudResList;
    using CloudStorage = ZAVCloudDataSpace::CloudStorage;
    using CloudUploadInfo = ZAVCloudDataSpace::CloudUploadInfo;
    using CloudNetInfo = ZAVCloudDataSpace::CloudNetInfo;
    using CloudShareLink = ZAVCloudDataSpace::CloudShareLink;
    using CloudShareInfo = ZAVCloudDataSpace::CloudShareInfo;
    using CloudShareRes = ZAVCloudDataSpace::CloudShareRes;
    using CloudTaskPtr = ZAVCloudDataSpace::CloudTaskPtr;

    static constexpr int RES_PAGE_CAP = 12;

    static constexpr const char* GET_RES_LIST = "/vr/cloudisk/resource/by_user";
    static constexpr const char* GET_STORAGE = "/vr/cloudisk/resource/user_storage";
    static constexpr const char* GET_UPLOAD_INFO = "/vr/cloudisk/resource/require_upload";
    static constexpr const char* UPLOAD_END = "/vr/cloudisk/resource/add_info";
    static constexpr const char* GET_DOWNLOAD_INFO = "/vr/cloudisk/resource/require_download";
    static constexpr const char* RES_RENAME = "/vr/cloudisk/resource/rename";
    static constexpr const char* RES_DELETE = "/vr/cloudisk/resource/delete";
    static constexpr const char* GET_CONFIG = "/vr/cloudisk/config";
    static constexpr const char* SHARE_GET_LINK = "/vr/cloudisk/share/gen";
    static constexpr const char* GET_SHARE_INFO = "/vr/cloudisk/share/details";
    static constexpr const char* GET_SHARE_RES = "/vr/cloudisk/share/url_items";
    static constexpr const char* SAVE_SHARE_RES = "/vr/cloudisk/share/save";

    // Failures of these are logged and the callback is not called, unless said otherwise.
    static void GetResList(int page, engine::Delegate<void(const CloudResList&)> callback,
                           int pageCap = RES_PAGE_CAP);
    static void GetStorage(engine::Delegate<void(const CloudStorage&)> callback);
    // fileType 1: a video, 2: a photo. A failure calls back with null.
    static void GetUploadInfo(int fileType, engine::Delegate<void(const CloudUploadInfo*)> callback);
    // Reports a stored upload. A failure marks the task failed, then calls back with null.
    static void AddUploadInfo(const CloudTaskPtr& taskData,
                              engine::Delegate<void(const CloudTaskPtr&)> callback);
    // A failure calls back with null.
    static void GetDownloadInfo(const std::string& resourceId,
                                engine::Delegate<void(const CloudNetInfo*)> callback);
    static void RequestRenemeRes(const std::string& resId, const std::string& name,
                                 engine::Delegate<void()> callback);
    static void RequestDeleteRes(const std::vector<std::string>& resIdList,
                                 engine::Delegate<void()> callback);
    // The share link validity periods in days (-1: without end); a failure calls back with null.
    static void RequestConfig(engine::Delegate<void(const std::vector<int>*)> callback);
    static void SendShareMsg(int needCode, int day, const std::vector<std::string>& resIds,
                             engine::Delegate<void(const CloudShareLink&)> callback);
    static void GetShareLink(int needCode, int day, const std::vector<std::string>& resIds,
                             engine::Delegate<void(const CloudShareLink&)> callback);
    static void GetShareInfo(const std::string& tinyId,
                             engine::Delegate<void(const CloudShareInfo&)> callback);
    // No passcode sends no "passcode" key; an empty one sends it empty. A failure shows its text in the tip.
    static void GetShareResList(const std::string& shareId, const std::optional<std::string>& passcode,
                                engine::Delegate<void(const CloudShareRes&)> callback);
    static void SaveShareRes(const std::string& shareId, const std::vector<std::string>& resIds,
                             engine::Delegate<void()> callback);
};

} // namespace vr
