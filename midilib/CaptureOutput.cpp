/*
 * Appends every message sent through any capture device to one process-wide log, stamped with its
 * time since the song start and with its ideal time. The first device constructed sets the start
 * time, and SongStarted moves it to each new song. The static Count, Read and Clear calls read and
 * empty the same log under the same mutex that Send takes.
 */
#include "CaptureOutput.h"

#include <algorithm>
#include <mutex>

#include "RealtimeThread.h"

namespace qmmidi {

namespace {

// Records holds at most MaxRecords entries, and SongStartNs is the origin that each record's
// TimeNs is measured from.
struct TCaptureLog {
    TPiMutex Mutex;   // the sequencer's real-time thread takes it too
    std::vector<TQMMidiCaptureRecord> Records;
    int64_t SongStartNs = 0;
    bool HaveStart = false;
};

TCaptureLog& Log()
{
    static TCaptureLog log;
    return log;
}

}   // namespace

TCaptureOutput::TCaptureOutput(uint16_t deviceId) : TOutputDevice(deviceId, QM_MIDI_TECH_CAPTURE)
{
    TCaptureLog& log = Log();
    std::lock_guard<TPiMutex> lock(log.Mutex);
    if (!log.HaveStart) {
        log.SongStartNs = MonotonicNs();
        log.HaveStart = true;
    }
}

uint16_t TCaptureOutput::Send(uint32_t message, int port, int64_t idealNs)
{
    // The clock is read before the lock is taken, so time spent waiting on the mutex does not
    // shift the stamp.
    const int64_t now = MonotonicNs();
    TCaptureLog& log = Log();
    std::lock_guard<TPiMutex> lock(log.Mutex);
    // Once the log is full, further messages are dropped but still reported as sent, so the caller
    // sees no error.
    if (log.Records.size() >= MaxRecords)
        return QM_MIDI_OK;
    TQMMidiCaptureRecord r{};
    r.TimeNs = now - log.SongStartNs;
    r.IdealNs = idealNs;
    r.Message = message & 0xFFFFFF;
    r.Port = static_cast<uint8_t>(port & 0x0F);
    log.Records.push_back(r);
    return QM_MIDI_OK;
}

void TCaptureOutput::SongStarted(int64_t monoNs)
{
    TCaptureLog& log = Log();
    std::lock_guard<TPiMutex> lock(log.Mutex);
    log.SongStartNs = monoNs;
    log.HaveStart = true;
}

uint32_t TCaptureOutput::Count()
{
    TCaptureLog& log = Log();
    std::lock_guard<TPiMutex> lock(log.Mutex);
    return static_cast<uint32_t>(log.Records.size());
}

uint32_t TCaptureOutput::Read(uint32_t first, TQMMidiCaptureRecord* records, uint32_t max)
{
    TCaptureLog& log = Log();
    std::lock_guard<TPiMutex> lock(log.Mutex);
    if (!records || first >= log.Records.size())
        return 0;
    // The count is clipped to what is left after first. For example, with 10 records, first 7 and
    // max 8, three records are copied.
    const uint32_t n = std::min<uint32_t>(max, static_cast<uint32_t>(log.Records.size() - first));
    std::copy_n(log.Records.begin() + first, n, records);
    return n;
}

void TCaptureOutput::Clear()
{
    TCaptureLog& log = Log();
    std::lock_guard<TPiMutex> lock(log.Mutex);
    log.Records.clear();
    // shrink_to_fit gives the memory back. The song start is left as it was.
    log.Records.shrink_to_fit();
}

}   // namespace qmmidi
