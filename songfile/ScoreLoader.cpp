// Score file loader: header, score record, font table, staff sections.
#include "songfile/ScoreLoader.h"

#include "fileio/QKXFStream.h"
#include "fileio/QKXZLibInStream.h"
#include "model/BarLineData.h"
#include "model/LongTaskProgress.h"
#include "model/MusicFontsData.h"
#include "model/MusicScore.h"
#include "model/MusicStaff.h"
#include "model/NotatedItem.h"
#include "model/StaffAudit.h"
#include "model/StaffLyrics.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// Compressed files begin with this marker; on a match, LoadFrom reads the rest of the stream
// through zlib.
constexpr const char ContainerMarker[] = "[QMZ]";
constexpr const char EditorFirstLine[] = "[Quavermark Lumenta]";
constexpr const char SoftwareFirstLine[] = "[Quavermark Software]";   // any case
constexpr const char ProductPlain[] = "Quavermark";
constexpr const char ProductReveride[] = "Quavermark Reveride";

// Written into the load record for a new, empty score, as if the current editor had saved it.
constexpr int EditorWriterVersion = 331;
constexpr int EditorWriterRelease = 2;

// Reads a stored string into a scratch buffer and drops it, with the size capped at 1024. It
// serves header and record fields that this loader ignores.
void SkipText(TQKXStream& in, int size)
{
    char text[1024];
    in.ReadString(text, std::min(size, int(sizeof text)));
}

// Formats with one string, or with two strings and a number when b is given, so each format must
// match that choice. The text is cleared before the new text is set.
void ShowProgress(TLongTaskProgress* progress, const char* format, const char* a, const char* b = nullptr, int n = 0)
{
    if (!progress)
        return;
    char text[128];
    if (b)
        std::snprintf(text, sizeof text, format, a, b, n);
    else
        std::snprintf(text, sizeof text, format, a);
    progress->SetText(nullptr);
    progress->SetText(text);
}

// Header: fills the load record; false (with the status set) when loading stops.
bool ReadHeader(TQKXStream& in, TScoreLoadInfo& info)
{
    char line[128];
    in.ReadString(line, sizeof line);
    // The first accepted line must match exactly; the second may be in any case.
    if (std::strcmp(line, EditorFirstLine) != 0 && strcasecmp(line, SoftwareFirstLine) != 0) {
        info.Status = NotAScore;
        return false;
    }
    // A positive kind value marks a kind of song file this loader does not read.
    if (in.ReadSignedShort() > 0) {
        info.Status = UnsupportedKind;
        return false;
    }
    in.ReadString(line, sizeof line);
    size_t len = std::strlen(line);
    // The product line must be 3 to 30 characters long, brackets included; its inside is copied
    // into Product, for example "[AB]" gives "AB".
    if (len < 3 || len > 30 || line[0] != '[' || line[len - 1] != ']') {
        info.Status = NotAScore;
        return false;
    }
    std::memcpy(info.Product, line + 1, len - 2);
    info.Product[len - 2] = 0;
    info.WriterVersion = in.ReadSignedShort();
    info.WriterRelease = in.ReadSignedShort();
    // These fields are read and dropped in file order, only to bring the stream to the format
    // version; their count and sizes must match the file layout.
    in.ReadShort();
    SkipText(in, 128);
    SkipText(in, 32);
    for (int i = 0; i < 4; ++i)
        in.ReadShort();
    if (std::strcmp(info.Product, ProductPlain) != 0 && std::strcmp(info.Product, ProductReveride) != 0) {
        info.Status = WrongProduct;
        return false;
    }
    info.FormatVersion = in.ReadSignedShort();
    if (info.FormatVersion > ScoreFormatVersion) {
        info.Status = Newer;
        return false;
    }
    // A negative format version still counts as Older; LoadFrom then reads it like version 0.
    info.Status = info.FormatVersion == ScoreFormatVersion ? Current : Older;
    return true;
}

void ReadFontTable(TQKXStream& in, int version, TMusicFontsData& fonts)
{
    fonts.StaffSize = in.ReadSignedShort();
    // Files before version 15 store 10 font entries; later ones store one per font style.
    int entries = version < 15 ? 10 : FontStyleCount;
    for (int i = 0; i < entries; ++i) {
        TFontSpec& desc = fonts.FontOf(i);
        in.ReadString(desc.FaceName, sizeof desc.FaceName);
        // Only the bold and italic bits of the stored style are kept.
        desc.Style = static_cast<uint8_t>(in.GetByte() & (FontBold | FontItalic));
        desc.PointSize = in.ReadShort();
        desc.CharSet = static_cast<uint8_t>(in.GetByte());
    }
}

void ReadScoreRecord(TQKXStream& in, int version, TMusicScore& score)
{
    in.ReadString(score.Title, sizeof score.Title);
    in.ReadString(score.Author, sizeof score.Author);
    in.ReadString(score.Copyright1, sizeof score.Copyright1);
    in.ReadString(score.Copyright2, sizeof score.Copyright2);
    in.ReadString(score.Comments, sizeof score.Comments);

    // Defaults for fields that older versions do not store; the reads below overwrite them where
    // the version has them.
    score.ExtendLastSystem = true;
    score.ProportionalSpacing = true;
    score.ShownStaves.SetAll(false);
    score.ShownStaves.Set(0, true);
    score.AllowLayering = false;

    char letters[128];
    in.ReadString(letters, sizeof letters);
    // From version 6, the first two letters are flags: an 'N' first turns off extending the last
    // system, and an 'N' second turns off proportional spacing. Testing letters[0] first keeps the
    // second test inside the string.
    if (version >= 6) {
        if (letters[0] == 'N')
            score.ExtendLastSystem = false;
        if (letters[0] && letters[1] == 'N')
            score.ProportionalSpacing = false;
    }
    SkipText(in, 128);
    if (version >= 4) {
        score.MeasureNumberStyle = in.ReadSignedShort();
        score.MeasureNumberStart = in.ReadSignedShort();
    }
    if (version < 6)
        return;

    char margins[80];
    in.ReadString(margins, sizeof margins);
    float m[4];
    // Only as many margins as were parsed are taken; for example, "1 2" sets the first two and
    // keeps the rest.
    int parsed = std::sscanf(margins, "%f %f %f %f", &m[0], &m[1], &m[2], &m[3]);
    for (int i = 0; i < parsed && i < 4; ++i)
        score.Margins[i] = m[i];
    in.GetByte();
    score.Zoom = in.ReadSignedShort();
    // Before version 15, zoom values above 5 are stored one step higher; for example, 7 becomes 6.
    if (version < 15 && score.Zoom > 5)
        score.Zoom -= 1;
    if (version >= 8) {
        // From version 8, 32 bytes of shown-staff bits follow, then a byte whose low bit allows
        // layering.
        uint8_t bits[32];
        for (uint8_t& b : bits)
            b = static_cast<uint8_t>(in.GetByte());
        for (int i = 0; i < 32; ++i)
            score.ShownStaves.SetByte(i, bits[i]);
        score.AllowLayering = (in.GetByte() & 1) != 0;
    }
    if (version == 6) {
        int old = in.ReadSignedShort();
        // Version 6 stores a single size, which is scaled by 8/5 and rounded to set the font
        // defaults; for example, 10 becomes 16.
        score.Fonts->SetDefaults(static_cast<int>(std::lround(old * 8 / 5.0)));
    }
    if (version >= 7)
        ReadFontTable(in, version, *score.Fonts);
    in.GetByte();
    score.ShowStaffNames = in.GetByte() != 0 ? 1 : 0;
    in.ReadShort();
}

void ReadStaffRecord(TQKXStream& in, int version, TMusicStaff& staff)
{
    in.ReadString(staff.Name, sizeof staff.Name);
    in.ReadString(staff.Group, sizeof staff.Group);
    // Fields absent from older versions get fixed defaults, so the read order must follow the
    // version exactly or every later field shifts.
    staff.EndingBar = version >= 9 ? in.GetByte() : 0;
    staff.Muted = in.ReadSignedShort();
    staff.Channel = in.ReadSignedShort();
    staff.Device = in.ReadSignedShort();
    staff.DefaultPatch.UseBank = in.ReadSignedShort();
    staff.DefaultPatch.Bank = in.ReadSignedShort();
    staff.DefaultPatch.Patch = in.ReadSignedShort();
    staff.BarConnection = in.ReadSignedShort();
    int upper = in.ReadSignedShort();
    int lower = in.ReadSignedShort();
    int lines = 5;
    if (version >= 16) {
        // Line counts above 32 fall back to the standard 5.
        lines = in.GetByte();
        if (lines > 32)
            lines = 5;
    }
    staff.LayerWithNext = version >= 8 ? in.ReadSignedShort() : 0;
    staff.Transposition = in.ReadSignedShort();
    staff.Volume = in.ReadSignedShort();
    staff.Pan = in.ReadSignedShort();
    staff.Color = version >= 10 ? static_cast<uint8_t>(in.GetByte()) : 0;
    // The boundaries are clamped once the line count is known.
    staff.SetLines(lines);
    staff.SetBoundaries(upper, lower);
}

// Tracks the limits of one load; the first one exceeded fails the stream and
// is named in the load record.
struct TLoadGuard {
    const TScoreLimits& Limits;
    TScoreLoadInfo& Info;
    // Set only for a compressed file; CheckInflate asks it whether decompression hit its limits.
    TQKXZLibInStream* Unzip = nullptr;
    // Items claimed so far by all staves, checked against ItemsPerScore.
    long Items = 0;

    // Records only the first limit exceeded, then fails the stream so that all later reads stop;
    // it always returns false.
    bool Stop(TQKXStream& in, const char* format, long long limit)
    {
        if (!Info.Limit[0])
            std::snprintf(Info.Limit, sizeof Info.Limit, format, limit);
        in.SetError();
        return false;
    }
    // Notes a decompression stopped at its output limits.
    void CheckInflate()
    {
        // Names which of the two decompression limits was hit, unless some limit is already
        // recorded.
        if (Unzip && Unzip->LimitExceeded() && !Info.Limit[0]) {
            if (Unzip->LimitExceeded() == TQKXZLibInStream::SizeLimit)
                std::snprintf(Info.Limit, sizeof Info.Limit, "more than %llu bytes of decompressed data",
                              static_cast<unsigned long long>(Limits.DecompressedBytes));
            else
                std::snprintf(Info.Limit, sizeof Info.Limit, "compressed data expanding more than %u times",
                              Limits.InflateRatio);
        }
    }
};

// Reads one staff section. An item that cannot be read, or a staff or score
// beyond its item limit, leaves the stream failed, which ends the load.
TMusicStaff* ReadStaff(TQKXStream& in, int version, TLongTaskProgress* progress, TLoadGuard& guard)
{
    auto* staff = new TMusicStaff();   // holds its two boundary bar lines
    ReadStaffRecord(in, version, *staff);
    // From version 4, a nonzero short announces lyrics; their size is measured by the stream
    // position before and after reading them.
    if (version >= 4 && in.ReadSignedShort() != 0) {
        const uint32_t start = in.Tell();
        auto lyrics = std::make_unique<TStaffLyrics>();
        lyrics->Read(in, version);
        staff->Lyrics = std::move(lyrics);
        if (in.Tell() - start > guard.Limits.LyricBytesPerStaff)
            guard.Stop(in, "more than %lld bytes of lyric text in a staff", guard.Limits.LyricBytesPerStaff);
    }
    in.ReadShort();
    in.ReadShort();
    // The count includes the two boundary bar lines, so a staff of n items stores n + 2.
    int count = in.ReadSignedShort();
    // A staff holds at most the item limit: longer ones load up to it and fail.
    const int itemLimit = std::min(guard.Limits.ItemsPerStaff, int(TMusicStaff::StaffItemLimit));
    // Each staff claims at least 2 and at most itemLimit against the score total, so negative or
    // huge counts cannot skew it.
    const int claimed = std::clamp(count, 2, itemLimit);
    if (!in.Failed() && guard.Items + claimed > guard.Limits.ItemsPerScore)
        guard.Stop(in, "more than %lld items in the score", guard.Limits.ItemsPerScore);
    // A failed stream sets count to 2, so the item loop reads nothing.
    if (in.Failed())
        count = 2;
    guard.Items += claimed;
    ShowProgress(progress, " Loading %s:%s (%d items)", staff->Group, staff->Name, count - 2);

    int room = std::clamp(count, 0, itemLimit);
    // Reserves the count rounded down to a hundred, plus 101; for example, 250 reserves 301.
    staff->ReserveItems(room / 100 * 100 + 101);
    // Versions up to 8 store the boundary bar lines explicitly. The staff already has its own, so
    // these are read only to advance the stream and are then deleted.
    if (version <= 8 && !in.Failed()) {
        TNotatedItem* opening = ReadItem(version, in);   // the stored opening bar line
        if (!opening)
            in.SetError();
        delete opening;
    }
    for (int i = 0; i < count - 2 && !in.Failed(); ++i) {
        // Stops at itemLimit items even when the count claims more.
        if (staff->ItemCount() >= itemLimit) {
            guard.Stop(in, "more than %lld items in a staff", itemLimit);
            break;
        }
        TNotatedItem* item = ReadItem(version, in);
        if (!item) {
            in.SetError();
            break;
        }
        staff->AppendItem(item);
    }
    staff->SetEndingBar(staff->EndingBar);
    if (version <= 8 && !in.Failed()) {
        TNotatedItem* closing = ReadItem(version, in);   // the stored closing bar line
        if (!closing)
            in.SetError();
        delete closing;
    }
    guard.CheckInflate();
    ShowProgress(progress, " Auditing %s", staff->Name);
    AuditStaff(staff);
    return staff;
}

// Used when the data holds at most one byte: reports New, returns a score with one empty staff,
// and fills the record as if the current format had been written.
TMusicScore* NewScore(TScoreLoadInfo& info)
{
    std::snprintf(info.Product, sizeof info.Product, "%s", ProductReveride);
    info.FormatVersion = ScoreFormatVersion;
    info.WriterVersion = EditorWriterVersion;
    info.WriterRelease = EditorWriterRelease;
    info.Status = New;
    auto* score = new TMusicScore();
    score->AddStaff(new TMusicStaff());
    return score;
}

TMusicScore* LoadFrom(TQKXStream& file, TScoreLoadInfo& info, TLongTaskProgress* progress, const TScoreLimits& limits)
{
    // Step 3: the container marker chooses the decompressing stream.
    file.Rewind();
    // A plain file's first line does not equal the marker, so the stream is rewound and read from
    // its start.
    char marker[16];
    file.ReadString(marker, sizeof marker);
    std::unique_ptr<TQKXZLibInStream> unzip;
    TQKXStream* in = &file;
    if (std::strcmp(marker, ContainerMarker) == 0) {
        unzip = std::make_unique<TQKXZLibInStream>(&file, false);
        unzip->SetOutputLimit(limits.DecompressedBytes, limits.RatioFloorBytes, limits.InflateRatio);
        in = unzip.get();
    } else {
        file.Rewind();
    }

    // A size the stream cannot tell returns nullptr, keeping the NotAScore status the caller set.
    uint32_t size = in->Size();
    if (in->Failed())
        return nullptr;   // a size the stream cannot tell: not a score
    // Zero or one byte is taken as a new, empty score rather than an error.
    if (size <= 1)
        return NewScore(info);

    if (!ReadHeader(*in, info))
        return nullptr;
    // Versions below 0 read like version 0.
    const int version = std::max(info.FormatVersion, 0);

    auto* score = new TMusicScore();
    ReadScoreRecord(*in, version, *score);
    TLoadGuard guard{limits, info, unzip.get()};
    int staffCount = in->ReadSignedShort();
    // A staff count past the limit fails the stream before any staff is read, so the loop reads
    // none.
    if (!in->Failed() && staffCount > limits.Staves)
        guard.Stop(*in, "more than %lld staves", limits.Staves);
    for (int i = 0; i < staffCount && !in->Failed(); ++i)
        score->AppendStaff(ReadStaff(*in, version, progress, guard));

    // Before version 8 the shown staves are not stored: each staff in the same group as the first
    // one is shown, up to ShownStaffBits staves.
    if (version < 8 && score->StaffCount() > 0) {
        const char* group = score->StaffAt(0)->Group;
        score->ShownStaves.SetAll(false);
        for (int i = 0; i < score->StaffCount() && i < TMusicScore::ShownStaffBits; ++i)
            score->ShownStaves.Set(i, std::strcmp(score->StaffAt(i)->Group, group) == 0);
    }
    // The compressed data must end properly after the score (its checksum).
    if (unzip && !in->Failed() && !unzip->CheckEnd(TQKXZLibInStream::BufferSize * 8))
        in->SetError();
    guard.CheckInflate();
    // Any failure after a good header still returns the partial score, marked ReadError.
    if (in->Failed())
        info.Status = ReadError;
    // A score left without staves gets one empty, audited staff, so every returned score has at
    // least one.
    if (score->StaffCount() == 0) {
        score->AddStaff(new TMusicStaff());
        AuditStaff(score->StaffAt(0));
    }

    // Every staff has had its whole-staff audit as it was read (which clears
    // its NeedsAudit); the score-wide pass covers any staff still flagged,
    // without auditing the large scores twice.
    AuditScore(score, false);
    return score;
}

}   // namespace

TMusicScore* LoadScoreFromStream(TQKXStream& in, TScoreLoadInfo& info, TLongTaskProgress* progress,
                                 const TScoreLimits& limits)
{
    // Clearing the record empties Limit and Product; NotAScore stays the status of any return made
    // before the header is accepted.
    std::memset(&info, 0, sizeof info);
    info.Status = NotAScore;
    return LoadFrom(in, info, progress, limits);
}

// The caller shows the busy cursor for the length of the load; the core has none.
TMusicScore* LoadScore(const char* path, TScoreLoadInfo& info, TLongTaskProgress* progress)
{
    std::memset(&info, 0, sizeof info);
    info.Status = NotAScore;
    TQKXFStream file(QKXModeRead | QKXModeShareRead, path);
    // A file that cannot be opened returns no score, with status NotAScore; DescribeSongFailure
    // then asks the file system why.
    if (!file.IsOpen())
        return nullptr;
    // Loads under the default limits.
    return LoadFrom(file, info, progress, TScoreLimits());
}
