// One profile change: the field name the server knows and its new value.
#pragma once

#include "net/records/JsonMapper.h"

#include <string>

namespace vr {

struct UpdateFiled {
    std::string filedName;
    Json filedValue;

    static UpdateFiled NickName(const std::string& name) { return {"nickName", name}; }
    static UpdateFiled Gender(int gender) { return {"gender", gender}; }
    static UpdateFiled Birthday(const std::string& birthday) { return {"birthday", birthday}; }
    static UpdateFiled Introduction(const std::string& intro) { return {"intro", intro}; }
    static UpdateFiled HeadPhoto(const std::string& photoId) { return {"photoId", photoId}; }

    // The key of the stored user's field that the change sets: the head photo travels as "photoId" but is
    // kept as "headPhoto".
    std::string UserKey() const { return filedName == "photoId" ? "headPhoto" : filedName; }
};

} // namespace vr
