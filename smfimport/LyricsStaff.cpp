/*
 * Builds a one-line lyrics staff from a track's lyric records. A first pass over the records
 * decides whether separators lead or trail the syllables, which characters separate, and which
 * separator to use by default. A second pass strips each record's separator, starts a carrier note
 * of key 71 in the context for every non-empty syllable, and appends the syllable with its
 * separator to a text that wraps at 80 columns. Once the track is read, that text is parsed into
 * the staff's single lyric line. Both passes rewind the track's texts before reading.
 */
#include "smfimport/LyricsStaff.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "fileio/QKXRamStreams.h"
#include "model/MusicStaff.h"
#include "model/StaffLyrics.h"
#include "smfimport/ImportContext.h"
#include "smfimport/ImportStaffBuilders.h"
#include "smfimport/SMFData.h"

namespace {

// Carrier notes end at the next syllable but no later than 384 ticks after their start; the last
// carrier lasts 192 ticks.
constexpr int LyricsQuantum = 48;
constexpr int LyricsBeat = 96;
constexpr int CarrierKey = 71;
constexpr int LongestCarrier = 384;
constexpr int LastCarrier = 192;
constexpr size_t LineWidth = 80;

// With slashes false, "\" and "/" are ordinary characters.
bool IsSeparator(char c, bool slashes)
{
    switch (c) {
    case '-':
    case ' ':
    case '\r':
    case '\n': return true;
    case '\\':
    case '/': return slashes;
    default: return false;
    }
}

// How the track's records mark their syllables.
struct TLyricStyle {
    bool Leading = false;   // separators stand in front of the syllables
    bool Slashes = true;    // "\" and "/" separate
    char Default = '-';     // for records without a separator
};

// Counts only records longer than one character, and checks the last character before the first.
// Slashes and Leading come out the same, true only when leading separators outnumber trailing
// ones. If no record counts, the style is trailing without slashes.
TLyricStyle ClassifyRecords(TSMFTrackData& track, int mode)
{
    int trailing = 0, leading = 0, dashes = 0, spaces = 0;
    int32_t time = 0;
    char text[TSMFTrackData::LyricSize];
    track.RewindTexts();
    while (track.NextLyric(mode, time, text)) {
        const size_t n = std::strlen(text);
        if (n <= 1)
            continue;
        char separator = 0;
        if (IsSeparator(text[n - 1], true)) {
            ++trailing;
            separator = text[n - 1];
        } else if (IsSeparator(text[0], true)) {
            ++leading;
            separator = text[0];
        }
        if (separator == '-')
            ++dashes;
        else if (separator == ' ')
            ++spaces;
    }
    TLyricStyle style;
    style.Slashes = trailing < leading;
    style.Leading = leading > trailing;
    // More dashes than spaces gives a space as the default; otherwise the default is a dash.
    style.Default = spaces < dashes ? ' ' : '-';
    return style;
}

// Collects the lyric text and keeps the length of the current line so that space-separated
// syllables can wrap.
class TLyricTextBuilder {
public:
    std::string Text;

    void LineEnd()
    {
        Text += '\n';
        LineLength = 0;
    }
    // The separator in front of a syllable.
    void Separator(char separator, size_t syllableLength)
    {
        // "\" ends the line and adds a blank line; "/", CR and LF end the line. Any other
        // separator is written only between syllables on the same line. A space wraps when the
        // syllable would pass column 80: at length 75 a 6-character syllable needs 82 columns, so
        // a new line starts. A dash never wraps.
        switch (separator) {
        case '\\':
            LineEnd();
            LineEnd();
            break;
        case '\r':
        case '\n':
        case '/': LineEnd(); break;
        default:
            if (LineLength == 0 || syllableLength == 0)
                break;
            if (separator == ' ' && LineLength + 1 + syllableLength > LineWidth) {
                LineEnd();
            } else {
                Text += separator;
                ++LineLength;
            }
            break;
        }
    }
    void Syllable(const std::string& syllable)
    {
        Text += syllable;
        LineLength += syllable.size();
    }
    bool LineIsEmpty() const { return LineLength == 0; }

private:
    size_t LineLength = 0;
};

}   // namespace

std::unique_ptr<TMusicStaff> MakeLyricsStaff(TSMFImportContext& context, int trackIndex, int lyricMode)
{
    auto staff = std::make_unique<TMusicStaff>();
    staff->SetLines(1);
    CopyBoundedText(staff->Group, TMusicStaff::GroupSize, "Lyrics");
    TSMFTrackData* track = context.Data.Track(trackIndex);
    context.Begin(TSMFImportContext::LyricsStaff, staff.get(), LyricsQuantum, LyricsBeat, nullptr, track);
    if (!track)
        return staff;
    NameStaffFromTrack(*staff, *track);

    const TLyricStyle style = ClassifyRecords(*track, lyricMode);
    TLyricTextBuilder out;
    // In the trailing style, a record's separator applies to the syllable after it.
    char after = style.Default;   // trailing style: the separator the last record left
    bool first = true;
    bool carrier = false;
    int carrierStart = 0;
    int32_t time = 0;
    char text[TSMFTrackData::LyricSize];
    track->RewindTexts();
    while (context.HasRoom() && !context.IsCancelled() && track->NextLyric(lyricMode, time, text)) {
        std::string syllable = text;
        // A record of only CR or LF ends a non-empty line and starts no carrier.
        if (syllable == "\r" || syllable == "\n") {
            if (!out.LineIsEmpty())
                out.LineEnd();
            continue;
        }
        char separator = style.Default;
        if (style.Leading) {
            if (!syllable.empty() && IsSeparator(syllable.front(), style.Slashes)) {
                separator = syllable.front();
                syllable.erase(0, 1);
            }
        } else {
            separator = after;
            after = style.Default;
            if (!syllable.empty() && IsSeparator(syllable.back(), style.Slashes)) {
                after = syllable.back();
                syllable.pop_back();
            }
        }
        // Separator characters left inside a syllable become underscores, so the syllable holds no
        // separator of its own.
        for (char& c : syllable)
            if (c == ' ' || c == '-' || c == '\t' || c == '\r' || c == '\n')
                c = '_';
        // A slash or backslash still in front of the syllable becomes its separator, except on the
        // first syllable, where it is only dropped.
        if (!syllable.empty() && (syllable.front() == '\\' || syllable.front() == '/')) {
            if (!first)
                separator = syllable.front();
            syllable.erase(0, 1);
        }
        out.Separator(separator, syllable.size());
        // An empty syllable leaves just its separator and starts no carrier.
        if (syllable.empty())
            continue;
        // The previous carrier ends at this syllable's time, or 384 ticks after its own start if
        // that comes first.
        if (carrier)
            context.NoteOff(std::min<int64_t>(time, int64_t(carrierStart) + LongestCarrier), CarrierKey);
        context.NoteOn(time, CarrierKey);
        carrier = true;
        carrierStart = time;
        out.Syllable(syllable);
        first = false;
    }
    // After a cancel the staff is returned without lyrics, and the last carrier is left open.
    if (context.IsCancelled())
        return staff;
    // Ends the last carrier 192 ticks after its start, capped at INT32_MAX.
    if (carrier)
        context.NoteOff(static_cast<int>(std::min<int64_t>(int64_t(carrierStart) + LastCarrier, INT32_MAX)),
                        CarrierKey);
    staff->Lyrics = std::make_unique<TStaffLyrics>();
    // If no line can be appended, the staff keeps an empty lyrics object.
    if (TLyricText* line = staff->Lyrics->AppendLine()) {
        // The stream reads the built text in place, so out must outlive the parse.
        TQKXFlatRamStream in(out.Text.data(), static_cast<uint32_t>(out.Text.size()),
                             static_cast<uint32_t>(out.Text.size()));
        line->ParseText(in, true);
    }
    return staff;
}
