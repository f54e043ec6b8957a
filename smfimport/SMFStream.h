// Base of the Standard MIDI File reader: the header values, the running
// state of a read and the handlers through which every element is reported.
#pragma once

#include <cstdint>

// Every handler does nothing by default except OnError and OnWarning, so a reader overrides only
// what it needs. TSMFInStream calls the element handlers while it reads.
class TSMFStream {
public:
    TSMFStream() = default;
    TSMFStream(const TSMFStream&) = delete;
    TSMFStream& operator=(const TSMFStream&) = delete;

    // Handlers, in slot order.
    virtual ~TSMFStream() = default;                                                                 // 0
    // Setting Failed is what stops the read loops, so an override that does not set it lets
    // reading go on after errors.
    virtual void OnError(const char* text) { Failed = true; }                                        // 1
    // Warnings are only counted, and reading continues.
    virtual void OnWarning(const char* text) { ++WarningCount; }                                     // 2
    virtual void OnHeader(int format, int tracks, int division) { }                                  // 3
    virtual void OnTrackStart() { }                                                                  // 4
    virtual void OnTrackEnd() { }                                                                    // 5
    virtual void OnFileEnd() { }                                                                     // 6
    // Gets the raw status byte and both data bytes, unmasked. The second byte is 0 for one-byte
    // messages.
    virtual void OnChannelEvent(int status, int data1, int data2) { }                                // 7
    // A note on with velocity 0 is delivered to OnNoteOff instead.
    virtual void OnNoteOn(int channel, int key, int velocity) { }                                    // 8
    virtual void OnNoteOff(int channel, int key, int velocity) { }                                   // 9
    virtual void OnKeyPressure(int channel, int key, int pressure) { }                               // 10
    virtual void OnControlChange(int channel, int controller, int value) { }                         // 11
    // Receives the two data bytes as read, least significant first.
    virtual void OnPitchBend(int channel, int low, int high) { }                                     // 12
    virtual void OnProgramChange(int channel, int program) { }                                       // 13
    virtual void OnChannelPressure(int channel, int pressure) { }                                    // 14
    // Called for every meta event before its specific handler. The data points into a buffer that
    // the next read reuses.
    virtual void OnMetaEvent(int type, const uint8_t* data, uint32_t length) { }                     // 15
    virtual void OnOtherMeta(int type, const uint8_t* data, uint32_t length) { }                     // 16
    virtual void OnPortPrefix(int port) { }                                                          // 17
    virtual void OnSequencerSpecific(const uint8_t* data, uint32_t length) { }                       // 18
    virtual void OnSequenceNumber(int number) { }                                                    // 19
    // Receives types 1 to 15 as a zero-terminated string.
    virtual void OnText(int type, const char* text) { }                                              // 20
    // This is reported, but it does not end the track; the chunk length does.
    virtual void OnEndOfTrack() { }                                                                  // 21
    virtual void OnTimeSignature(int numerator, int power, int clocks, int notated32) { }            // 22
    virtual void OnSmpteOffset(int hours, int minutes, int seconds, int frames, int fractions) { }   // 23
    virtual void OnTempo(uint32_t microseconds) { }                                                  // 24
    virtual void OnKeySignature(int sharpsFlats, bool minor) { }                                     // 25
    virtual void OnSysEx(const uint8_t* data, uint32_t length) { }                                   // 26
    virtual void OnSysExContinuation(const uint8_t* data, uint32_t length) { }                       // 27

    int32_t Format = 1;
    int32_t TrackCount = 0;
    int32_t Division = 192;   // ticks per quarter; negative: SMPTE frames and ticks per frame
    // Reset at each track start, and saturates at UINT32_MAX.
    uint32_t TrackTime = 0;   // file ticks from the start of the current track
    bool Failed = false;
    // Counts OnWarning calls since the last Read.
    int32_t WarningCount = 0;
};
