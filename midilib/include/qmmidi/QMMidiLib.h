/* The public interface of the MIDI utility library libqmmid32b.so.
 *
 * The 25 exports the player binds by name, plus a few of the library's own:
 * the output device list, the capture log and the offline (WAV) output.
 * Plain C; the records come from MidiLibTypes.h. */
#ifndef QM_QMMIDILIB_H
#define QM_QMMIDILIB_H

#include <stdint.h>

#include "MidiLibTypes.h"

#ifdef __cplusplus
extern "C" {
#endif

#if defined(QM_MIDILIB_BUILD)
#define QM_MIDILIB_API __attribute__((visibility("default")))
#else
#define QM_MIDILIB_API
#endif

/* The file name the player loads. */
#define QM_MIDILIB_FILE_NAME "libqmmid32b.so"

/* Device id of the mapper: the built-in General MIDI synthesizer. */
#define QM_MIDI_MAPPER_ID 0xFFFFu

/* Status results besides QM_MIDI_OK and QM_MIDI_NOT_READY. */
enum {
    QM_MIDI_ERROR = 1,         /* unspecified failure */
    QM_MIDI_BAD_DEVICE_ID = 2, /* no such device */
    QM_MIDI_INVALID_HANDLE = 5,
    QM_MIDI_BAD_PARAM = 11,
    QM_MIDI_NO_DRIVER = 6 /* the device exists but its output could not start */
};

/* The notification target handed to "Play": the library calls Post(Owner,
 * message, value) from its own thread; Post must only queue the pair for the
 * owner's event loop. The record is copied by "Play". */
#define QM_MIDI_SEQ_MESSAGE 1u /* the "QMSMidiSeq" message; value 1 next block, 2 song end */
typedef void (*TQMMidiPostFunc)(void* owner, uint32_t message, uint32_t value);
typedef struct TQMMidiNotifyTarget {
    TQMMidiPostFunc Post;
    void* Owner;
} TQMMidiNotifyTarget;

/* Capabilities of one output device. */
enum { QM_MIDI_CAPS_CACHE = 0x0004 }; /* the device caches patches */
enum {
    QM_MIDI_TECH_SYNTH = 1,   /* the built-in synthesizer */
    QM_MIDI_TECH_PORT = 2,    /* a sequencer port of another program */
    QM_MIDI_TECH_CAPTURE = 3, /* the capture output */
    QM_MIDI_TECH_OFFLINE = 4  /* an offline WAV output */
};
typedef struct TQMMidiOutCaps {
    char Name[32];    /* NUL-terminated */
    uint32_t Support; /* QM_MIDI_CAPS_* bits */
    uint16_t Technology;
    uint16_t Reserved;
} TQMMidiOutCaps;

/* One message recorded by the capture output. */
typedef struct TQMMidiCaptureRecord {
    int64_t TimeNs;   /* monotonic time when sent, from the start of the current song */
    int64_t IdealNs;  /* the time the schedule gave it, -1 for a message sent directly */
    uint32_t Message; /* status | data1 << 8 | data2 << 16 */
    uint8_t Port;     /* the port of the play info it went out on (0 when sent directly) */
    uint8_t Reserved[3];
} TQMMidiCaptureRecord;

/* ---- The 25 exports, in the order the player binds them. ---- */
QM_MIDILIB_API uint32_t AllocInst(TQMMidiInstance* instance);
QM_MIDILIB_API void DeallocInst(TQMMidiInstance* instance);
QM_MIDILIB_API uint16_t QMmidiOutOpen(TQMMidiHandle* handle, uint16_t deviceId);
QM_MIDILIB_API uint16_t QMmidiOutClose(TQMMidiHandle handle);
QM_MIDILIB_API uint16_t QMmidiOutShortMsg(TQMMidiHandle handle, uint32_t message);
QM_MIDILIB_API uint16_t QMmidiOutReset(TQMMidiHandle handle);
QM_MIDILIB_API uint16_t QMmidiOutCachePatches(TQMMidiHandle handle, uint16_t bank, uint16_t* masks, uint16_t mode);
QM_MIDILIB_API uint16_t QMmidiOutCacheDrumPatches(TQMMidiHandle handle, uint16_t patch, uint16_t* masks, uint16_t mode);
QM_MIDILIB_API uint16_t QMmidiOutGetID(TQMMidiHandle handle, uint16_t* deviceId);
QM_MIDILIB_API uint16_t QMmidiInOpen(TQMMidiInstance* instance, TQMMidiHandle* handle, uint16_t deviceId);
QM_MIDILIB_API uint16_t QMmidiInClose(TQMMidiHandle handle);
QM_MIDILIB_API uint16_t QMmidiInStart(TQMMidiHandle handle);
QM_MIDILIB_API uint16_t QMmidiInStop(TQMMidiHandle handle);
QM_MIDILIB_API uint16_t QMmidiInReset(TQMMidiHandle handle);
QM_MIDILIB_API uint16_t QMmidiInGetID(TQMMidiHandle handle, uint16_t* deviceId);
QM_MIDILIB_API uint32_t IsPlaying(TQMMidiInstance* instance);
QM_MIDILIB_API int32_t GetSPP(TQMMidiInstance* instance);
QM_MIDILIB_API uint32_t Play(TQMMidiInstance* instance, const TQMMidiNotifyTarget* target, const TQMMidiPlayInfo* info,
                             const TQMMidiBlockRecord* block);
QM_MIDILIB_API void Load(TQMMidiInstance* instance, const TQMMidiBlockRecord* block);
QM_MIDILIB_API void Stop(TQMMidiInstance* instance);
QM_MIDILIB_API uint32_t IsRecording(TQMMidiInstance* instance);
QM_MIDILIB_API void SetRecording(TQMMidiInstance* instance, uint32_t on);
QM_MIDILIB_API uint32_t GetRecorded(TQMMidiInstance* instance, TQMMidiBlockRecord* block);
QM_MIDILIB_API void SetEchoWindow(TQMMidiInstance* instance, const TQMMidiNotifyTarget* target);
QM_MIDILIB_API void SetEcho(TQMMidiInstance* instance, TQMMidiHandle handle, uint16_t channel);

/* ---- The library's own exports. ---- */
/* Number of output devices (ids 0..n-1; the mapper is not counted). Refreshes the list. */
QM_MIDILIB_API uint16_t QMmidiOutGetNumDevs(void);
/* Capabilities of device id, or of the mapper for QM_MIDI_MAPPER_ID. */
QM_MIDILIB_API uint16_t QMmidiOutGetDevCaps(uint16_t deviceId, TQMMidiOutCaps* caps);
/* The capture log: everything sent to capture devices, oldest first. */
QM_MIDILIB_API uint32_t QMCaptureCount(void);
QM_MIDILIB_API uint32_t QMCaptureRead(uint32_t first, TQMMidiCaptureRecord* records, uint32_t max);
QM_MIDILIB_API void QMCaptureClear(void);
/* An offline output: the built-in synthesizer rendering into a 16-bit stereo
 * WAV file as fast as possible when played. soundFont may be null (the usual
 * places are searched); rate 0 means 44100. The file is complete when the
 * song end is reported, or when the song is stopped. */
QM_MIDILIB_API uint16_t QMOfflineOpen(TQMMidiHandle* handle, const char* wavPath, const char* soundFont,
                                      uint32_t sampleRate);
/* Soundfont of the built-in live synthesizer (null = search the usual places);
 * takes effect when it is next started. */
QM_MIDILIB_API void QMSetSoundFont(const char* path);
/* Text of the last failure of an output (audio driver, soundfont, file). */
QM_MIDILIB_API uint32_t QMGetLastError(char* text, uint32_t size);
/* Frames written by an offline output so far (0 for other handles). */
QM_MIDILIB_API uint64_t QMOfflineFrames(TQMMidiHandle handle);
/* The live synthesizer's audio driver ("auto" or null: the first that
 * works), its period in frames (0: the default) and its master gain in
 * percent (0..200); take effect when it is next started. */
QM_MIDILIB_API void QMSetSynthOptions(const char* driver, uint32_t periodFrames, uint32_t gainPercent);
/* The General MIDI soundfont found on the system ("" when none): fills text
 * (NUL-terminated, cut to size) and returns the full length. */
QM_MIDILIB_API uint32_t QMFindSoundFont(char* text, uint32_t size);
/* The audio drivers the synthesizer can use, one name a line, as above. */
QM_MIDILIB_API uint32_t QMAudioDrivers(char* text, uint32_t size);

/* Raises the calling thread as the sequencer raises its own: SCHED_FIFO at
 * the priority, else through RealtimeKit. Returns 0 when neither granted it,
 * 1 directly, 2 through RealtimeKit. */
QM_MIDILIB_API uint32_t QMMakeThreadRealtime(int32_t priority);
/* The priority the sequencer asks for its timing thread. */
#define QM_MIDI_SEQUENCER_PRIORITY 20

/* ---- The offline renderer, driven by the caller. ----
 * The built-in synthesizer renders a song into a 16-bit stereo WAV file on
 * its own sample clock, in the caller's thread: the same blocks always give
 * the same bytes. Open (null on failure: QMGetLastError says why), hand over
 * the blocks with QMRenderLoad (null after the last), call QMRenderStep
 * until it returns QM_RENDER_DONE or QM_RENDER_FAILED, then QMRenderClose. */
typedef struct TQMRenderer TQMRenderer;
enum {
    QM_RENDER_FAILED = -1,   /* QMGetLastError says why */
    QM_RENDER_DONE = 0,      /* the song and its release tail are written */
    QM_RENDER_MORE = 1,      /* call again */
    QM_RENDER_NEED_BLOCK = 2 /* load the next block (or null) first */
};
QM_MIDILIB_API TQMRenderer* QMRenderOpen(const char* wavPath, const char* soundFont, uint32_t sampleRate);
QM_MIDILIB_API void QMRenderLoad(TQMRenderer* renderer, const TQMMidiBlockRecord* block);
QM_MIDILIB_API int32_t QMRenderStep(TQMRenderer* renderer);
QM_MIDILIB_API uint64_t QMRenderFrames(const TQMRenderer* renderer);
/* Ends the song at once: every note off, a short silence, the file completed. */
QM_MIDILIB_API void QMRenderStop(TQMRenderer* renderer);
/* Frees the renderer; 1 when the file was completed without error. */
QM_MIDILIB_API uint32_t QMRenderClose(TQMRenderer* renderer);

#ifdef __cplusplus
}
#endif

#endif /* QM_QMMIDILIB_H */
