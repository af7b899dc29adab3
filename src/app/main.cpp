// vidro: runs the app's frame loop in real time, at up to 60 frames a second.
#include "app/Host.h"

#include <malloc.h>

int main(int argc, char** argv) {
    // Decoder, network and renderer threads would each get an allocator arena of their own (fifty and more),
    // and memory freed in one stays held there: a few shared arenas keep what the app holds close to what it
    // uses over hours of switching videos.
    mallopt(M_ARENA_MAX, 4);
    return vr::app::RunHost(argc, argv);
}
