/*
 * Connects to the ALSA sequencer as a nonblocking client named "QMPlayer", both to list the
 * writable ports of other clients and to drive one output device. Open creates the device's own
 * readable port and connects it to the chosen target; Send turns each packed short MIDI message
 * into a sequencer event written straight to that target. ALSA's own error reports are redirected
 * once per process into the library's last-error text.
 */
#include "AlsaSeqOutput.h"

#include <alsa/asoundlib.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <set>

#include "qmmidi/QMMidiLib.h"

namespace qmmidi {

namespace {

// ALSA reports its failures on stderr unless told otherwise.
void QuietAlsaError(const char* file, int line, const char* function, int err, const char* fmt, ...)
{
    // Text past 255 characters is cut off; the file, line, function and error code are not kept.
    char text[256];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    SetLastError(text);
}

void InstallQuietAlsa()
{
    static std::once_flag once;
    // call_once installs the handler a single time even when several threads open sequencers at
    // once.
    std::call_once(once, [] { snd_lib_error_set_handler(QuietAlsaError); });
}

snd_seq_t* OpenSeq(int mode)
{
    InstallQuietAlsa();
    snd_seq_t* seq = nullptr;
    // Nonblocking mode makes a full output buffer come back from Send as -EAGAIN rather than
    // waiting.
    if (snd_seq_open(&seq, "default", mode, SND_SEQ_NONBLOCK) < 0)
        return nullptr;
    snd_seq_set_client_name(seq, "QMPlayer");
    return seq;
}

}   // namespace

std::vector<TAlsaPortInfo> ListAlsaPorts()
{
    std::vector<TAlsaPortInfo> ports;
    snd_seq_t* seq = OpenSeq(SND_SEQ_OPEN_OUTPUT);
    if (!seq)
        return ports;
    // This client and the system client are skipped, so only other programs' ports are listed.
    const int self = snd_seq_client_id(seq);
    snd_seq_client_info_t* client = nullptr;
    snd_seq_port_info_t* port = nullptr;
    snd_seq_client_info_alloca(&client);
    snd_seq_port_info_alloca(&port);
    std::set<std::string> names;
    snd_seq_client_info_set_client(client, -1);
    // The 256 limit is checked before each client, so the last client taken adds all of its ports.
    while (snd_seq_query_next_client(seq, client) >= 0 && ports.size() < 256) {
        const int id = snd_seq_client_info_get_client(client);
        if (id == self || id == SND_SEQ_CLIENT_SYSTEM)
            continue;
        snd_seq_port_info_set_client(port, id);
        snd_seq_port_info_set_port(port, -1);
        while (snd_seq_query_next_port(seq, port) >= 0) {
            const unsigned caps = snd_seq_port_info_get_capability(port);
            // A port must accept both writes and write subscriptions; ports marked no-export are
            // left out.
            const unsigned need = SND_SEQ_PORT_CAP_WRITE | SND_SEQ_PORT_CAP_SUBS_WRITE;
            if ((caps & need) != need || (caps & SND_SEQ_PORT_CAP_NO_EXPORT))
                continue;
            TAlsaPortInfo info;
            info.Client = id;
            info.Port = snd_seq_port_info_get_port(port);
            // Names fit 31 characters and stay unique: a repeated one gets its address.
            char name[32];
            std::snprintf(name, sizeof name, "%s", snd_seq_port_info_get_name(port));
            if (names.count(name))
                std::snprintf(name, sizeof name, "%.20s %d:%d", snd_seq_port_info_get_name(port), id, info.Port);
            names.insert(name);
            info.Name = name;
            ports.push_back(info);
        }
    }
    snd_seq_close(seq);
    return ports;
}

TAlsaSeqOutput::TAlsaSeqOutput(uint16_t deviceId) : TOutputDevice(deviceId, QM_MIDI_TECH_PORT) { }

TAlsaSeqOutput::~TAlsaSeqOutput()
{
    if (Seq)
        snd_seq_close(Seq);
}

std::unique_ptr<TAlsaSeqOutput> TAlsaSeqOutput::Open(uint16_t deviceId, const TAlsaPortInfo& target, std::string& error)
{
    // On any failure below, returning null destroys the object, whose destructor closes the
    // sequencer.
    std::unique_ptr<TAlsaSeqOutput> out(new TAlsaSeqOutput(deviceId));
    out->Seq = OpenSeq(SND_SEQ_OPEN_OUTPUT);
    if (!out->Seq) {
        error = "the ALSA sequencer is not available (is the snd-seq kernel module loaded?)";
        return nullptr;
    }
    out->Name = target.Name;
    out->DestClient = target.Client;
    out->DestPort = target.Port;
    // The own port must be readable and subscribable for snd_seq_connect_to to link it to the
    // target.
    out->OwnPort =
        snd_seq_create_simple_port(out->Seq, "QMPlayer out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                   SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    if (out->OwnPort < 0) {
        error = std::string("cannot create an ALSA sequencer port: ") + snd_strerror(out->OwnPort);
        return nullptr;
    }
    const int rc = snd_seq_connect_to(out->Seq, out->OwnPort, target.Client, target.Port);
    if (rc < 0) {
        error = "cannot connect to the ALSA port '" + target.Name + "': " + snd_strerror(rc);
        return nullptr;
    }
    return out;
}

uint16_t TAlsaSeqOutput::Send(uint32_t message, int port, int64_t idealNs)
{
    // The status byte sits in the low byte, the two data bytes in the next two, each masked to 7
    // bits: 0x00643C90 is a note-on on channel 0, key 0x3C, velocity 0x64.
    const int status = message & 0xFF;
    const int ch = status & 0x0F;
    const int d1 = (message >> 8) & 0x7F;
    const int d2 = (message >> 16) & 0x7F;
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    snd_seq_ev_set_source(&ev, OwnPort);
    // Straight to the port, so that a port gone away is an error here.
    snd_seq_ev_set_dest(&ev, DestClient, DestPort);
    snd_seq_ev_set_direct(&ev);
    switch (status & 0xF0) {
    case 0x80: snd_seq_ev_set_noteoff(&ev, ch, d1, d2); break;
    case 0x90: snd_seq_ev_set_noteon(&ev, ch, d1, d2); break;
    case 0xA0: snd_seq_ev_set_keypress(&ev, ch, d1, d2); break;
    case 0xB0: snd_seq_ev_set_controller(&ev, ch, d1, d2); break;
    case 0xC0: snd_seq_ev_set_pgmchange(&ev, ch, d1); break;
    case 0xD0: snd_seq_ev_set_chanpress(&ev, ch, d1); break;
    // The 14-bit bend is d1 low and d2 high, recentred so ALSA gets -8192..8191; d1 0 with d2 0x40
    // gives 0, no bend.
    case 0xE0: snd_seq_ev_set_pitchbend(&ev, ch, (d1 | (d2 << 7)) - 8192); break;
    // System messages (status 0xF0 and above) cannot be sent this way and are refused.
    default: return QM_MIDI_BAD_PARAM;
    }
    const int rc = snd_seq_event_output_direct(Seq, &ev);
    // A full buffer is not an error; the caller may send the same message again.
    if (rc == -EAGAIN)
        return QM_MIDI_NOT_READY;
    if (rc < 0) {
        SetLastError("the ALSA port '" + Name + "' is gone: " + snd_strerror(rc));
        return QM_MIDI_ERROR;
    }
    return QM_MIDI_OK;
}

}   // namespace qmmidi
