// Keeps the app library non-empty while its subsystems are still being laid down.
namespace vr {
int core_anchor = 0;
}
