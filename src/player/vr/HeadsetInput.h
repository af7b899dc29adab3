// The headset's inputs as a script or the desktop's keys give them: the hand controllers' buttons and
// sticks, the screen tap the gaze pointer clicks with, and the station remote's mouse switched on or off.
#pragma once

#include <string>

namespace vr {

class HeadsetInput final {
public:
    // "controller ...", "stick ..." (the scripted controllers), "gaze tap|down|up" (a tap of the screen
    // that only the gaze pointer hears, not the form under a mouse), "station on|off". Empty when
    // understood, else why not.
    static std::string Command(const std::string& line);

    static void GazePress(bool down);
    static void SetStationMouse(bool on);
    static bool stationMouseOn();
};

} // namespace vr
