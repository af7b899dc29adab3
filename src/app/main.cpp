// vidro: runs the app's frame loop in real time at 60 Hz.
#include "app/Host.h"

int main(int argc, char** argv) {
    return vr::app::RunHost(argc, argv);
}
