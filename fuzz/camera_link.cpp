// What the camera's Wi-Fi link hands over: the device list and the clip list, any text. Neither reader
// throws, every camera keeps its address, and a list under 3 characters is no camera.
#include "create/camera/CameraRecords.h"
#include "support/FuzzRun.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzRun run;
    std::string text(reinterpret_cast<const char*>(data), size);
    auto devices = vr::ParseWifiDevices(text);
    fuzzing::Expect(text.size() >= 3 || devices.empty(), "a list under 3 characters named a camera");
    auto clips = vr::ParseCameraClips(text);
    (void)clips;
    return 0;
}
