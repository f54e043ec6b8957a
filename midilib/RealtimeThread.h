// Real-time scheduling for the sequencer's timing thread: SCHED_FIFO when
// the system grants it, otherwise through RealtimeKit on the D-Bus system
// bus; without either the thread runs on as an ordinary one.
#pragma once

#include <pthread.h>

namespace qmmidi {

// A mutex with priority inheritance: a thread holding it while the
// real-time thread waits runs at the real-time priority until it lets go.
class TPiMutex {
public:
    TPiMutex();
    ~TPiMutex();
    TPiMutex(const TPiMutex&) = delete;
    TPiMutex& operator=(const TPiMutex&) = delete;
    void lock();
    bool try_lock();
    void unlock();

private:
    pthread_mutex_t Mutex;
};

enum class TRealtimeGrant { None, Direct, RealtimeKit };

// Raises the calling thread; tightens its timer slack in any case.
TRealtimeGrant MakeThreadRealtime(int priority);

}   // namespace qmmidi
