// What a verification code is for; the server words its SMS or e-mail by it.
#pragma once

namespace vr {

enum class SmsCodeScene { login = 1, bindphone = 2, unregister = 3 };

} // namespace vr
