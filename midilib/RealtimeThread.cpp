/*
 * Raises the calling thread to real-time scheduling: first SCHED_FIFO through pthread, then, if
 * the kernel refuses, by asking RealtimeKit over the D-Bus system bus. A refused or unreachable
 * RealtimeKit is remembered process-wide, so later threads skip the bus. TPiMutex wraps a pthread
 * mutex with priority inheritance and has lock, try_lock and unlock, so std::unique_lock and
 * std::lock_guard can hold it.
 */
#include "RealtimeThread.h"

#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>

namespace qmmidi {

namespace {

constexpr const char* RtkitService = "org.freedesktop.RealtimeKit1";
constexpr const char* RtkitPath = "/org/freedesktop/RealtimeKit1";
// Half a second, in microseconds as sd_bus takes it, so a missing daemon cannot hold up the thread
// for long.
constexpr uint64_t BusTimeoutUs = 500000;

// RealtimeKit refused or missing once: not asked again in this process.
std::atomic<bool> RtkitUnavailable{false};

// Reads the daemon's priority ceiling and RT-time limit, clamps RLIMIT_RTTIME to that limit, then
// asks for the calling thread by kernel id. Any failed step returns false, and the bus is closed
// on every path.
bool AskRealtimeKit(int priority)
{
    sd_bus* bus = nullptr;
    if (sd_bus_open_system(&bus) < 0)
        return false;
    sd_bus_set_method_call_timeout(bus, BusTimeoutUs);
    bool ok = false;
    sd_bus_error error = SD_BUS_ERROR_NULL;
    int32_t maxPriority = 0;
    int64_t maxRtTimeUs = 0;
    if (sd_bus_get_property_trivial(bus, RtkitService, RtkitPath, RtkitService, "MaxRealtimePriority", &error, 'i',
                                    &maxPriority) >= 0 &&
        sd_bus_get_property_trivial(bus, RtkitService, RtkitPath, RtkitService, "RTTimeUSecMax", &error, 'x',
                                    &maxRtTimeUs) >= 0 &&
        maxPriority > 0) {
        // RealtimeKit grants only to processes that bound their real-time CPU time.
        rlimit limit{};
        // Lowers both limits only when the hard limit is unlimited or above the daemon's maximum.
        // A failing setrlimit is ignored.
        if (getrlimit(RLIMIT_RTTIME, &limit) == 0 &&
            (limit.rlim_max == RLIM_INFINITY || limit.rlim_max > rlim_t(maxRtTimeUs))) {
            limit.rlim_cur = limit.rlim_max = static_cast<rlim_t>(maxRtTimeUs);
            setrlimit(RLIMIT_RTTIME, &limit);
        }
        // The method takes the kernel thread id (the "t", 64 bits), not the pthread handle.
        const uint64_t tid = static_cast<uint64_t>(syscall(SYS_gettid));
        // Never asks above the ceiling: asking for 80 with a maximum of 20 sends 20.
        const uint32_t prio = static_cast<uint32_t>(std::min<int32_t>(priority, maxPriority));
        // The error may have been filled by the property reads and must be reset before sd_bus
        // reuses it.
        sd_bus_error_free(&error);
        error = SD_BUS_ERROR_NULL;
        ok = sd_bus_call_method(bus, RtkitService, RtkitPath, RtkitService, "MakeThreadRealtime", &error, nullptr, "tu",
                                tid, prio) >= 0;
    }
    sd_bus_error_free(&error);
    sd_bus_flush_close_unref(bus);
    return ok;
}

}   // namespace

// The protocol is set on the attribute before init; the attribute is no longer needed once the
// mutex exists.
TPiMutex::TPiMutex()
{
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    pthread_mutexattr_setprotocol(&attr, PTHREAD_PRIO_INHERIT);
    pthread_mutex_init(&Mutex, &attr);
    pthread_mutexattr_destroy(&attr);
}

TPiMutex::~TPiMutex() { pthread_mutex_destroy(&Mutex); }

void TPiMutex::lock() { pthread_mutex_lock(&Mutex); }

bool TPiMutex::try_lock() { return pthread_mutex_trylock(&Mutex) == 0; }

void TPiMutex::unlock() { pthread_mutex_unlock(&Mutex); }

TRealtimeGrant MakeThreadRealtime(int priority)
{
    // Set before any scheduling attempt, so even a thread left ordinary wakes close to its
    // deadlines.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    sched_param param{};
    param.sched_priority = priority;
    if (pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0)
        return TRealtimeGrant::Direct;
    // Once one ask has failed, later callers return at once without touching the bus.
    if (RtkitUnavailable.load())
        return TRealtimeGrant::None;
    if (AskRealtimeKit(priority)) {
        // RealtimeKit grants SCHED_RR | SCHED_RESET_ON_FORK.
        return TRealtimeGrant::RealtimeKit;
    }
    // Only a failed ask sets the flag; callers racing before it is set may each ask.
    RtkitUnavailable.store(true);
    return TRealtimeGrant::None;
}

}   // namespace qmmidi
