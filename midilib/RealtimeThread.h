// Real-time scheduling for the sequencer's timing thread: SCHED_FIFO when
// the system grants it, otherwise through RealtimeKit on the D-Bus system
// bus; without either the thread runs on as an ordinary one.
#pragma once

namespace qmmidi {

enum class TRealtimeGrant { None, Direct, RealtimeKit };

// Raises the calling thread; tightens its timer slack in any case.
TRealtimeGrant MakeThreadRealtime(int priority);

} // namespace qmmidi
