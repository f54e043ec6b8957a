/*
 * Builds performance style markings from a code or a stream, and names them from two lists. From
 * format version 11 the style is a single byte. Earlier versions keep it in the low seven bits of
 * a short and pass bit 0x80 to SetOldLayout.
 */
#include "model/PerformanceStyle.h"

#include "fileio/QKXStream.h"
#include "model/ItemNames.h"
#include "model/NameList.h"

TPerformanceStyle::TPerformanceStyle(int style) { SetStyle(style); }

TPerformanceStyle::TPerformanceStyle(TQKXStream& in, int version)
{
    ReadCommon(in, version);
    if (version >= 11) {
        SetStyle(in.GetByte());
    } else {
        const unsigned w = in.ReadShort();
        SetOldLayout(w, 0x80);
        SetStyle(static_cast<int>(w & 0x7F));
    }
}

void TPerformanceStyle::SetStyle(int style)
{
    // A code outside 0..22 is stored as 0; for example, 23 or -1 both give Ad Libitum.
    Style = static_cast<uint8_t>(style >= 0 && style < StyleCount ? style : StyleAdLibitum);
}

const char* TPerformanceStyle::GetStyleName() const { return NameListLookup(PerformanceStyleNames, Style); }

const char* TPerformanceStyle::GetDisplayText() const { return NameListLookup(PerformanceStyleShortNames, Style); }
