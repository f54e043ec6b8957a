// Labels of the expression classes: what each draws at its position.
#include <cstdio>
#include <string>

#include "model/DynamicLevelData.h"
#include "model/DynamicVariance.h"
#include "model/FlowDirection.h"
#include "model/GenericControl.h"
#include "model/PatchData.h"
#include "model/PerformanceStyle.h"
#include "model/SustainPedal.h"
#include "model/TempoData.h"
#include "model/TempoVariance.h"
#include "model/TextExpression.h"
#include "render/ItemDraw.h"
#include "render/MusicFonts.h"
#include "render/StaffDrawInfo.h"

namespace {

// Font styles outside [0, FontStyleCount) fall back to style 0.
int TextStyle(int font) { return font >= 0 && font < FontStyleCount ? font : 0; }

std::string PatchLabel(const TPatchData& patch)
{
    char text[32];
    // The patch is shown inside braces after '#', zero-padded to at least three digits; snprintf
    // keeps the result within 32 bytes.
    std::snprintf(text, sizeof text, "{#%03d}", patch.GetPatch());
    return text;
}

// A flow direction: a text, an optional music symbol and a trailing text.
struct TFlowLabel {
    const char* Text;
    int Glyph;   // 0: none
    const char* After;
};

TFlowLabel FlowLabel(int kind)
{
    // Each kind has a leading text, an optional glyph and a trailing text. Kinds not listed,
    // FlowCoda among them, fall to the default of "Coda" with no glyph; DrawFlowLabel adds the
    // coda glyph itself.
    switch (kind) {
    case FlowSegno: return {"", GlyphSegno, ""};
    case FlowFine: return {"Fine", 0, ""};
    case FlowToCoda: return {"To Coda ", GlyphCoda, ""};
    case FlowDaCapo: return {"D.C.", 0, ""};
    case FlowDCalCoda: return {"D.C. al Coda", 0, ""};
    case FlowDCalFine: return {"D.C. al Fine", 0, ""};
    case FlowDalSegno: return {"D.S.", GlyphSegno, ""};
    case FlowDSalCoda: return {"D.S.", GlyphSegno, " al Coda"};
    case FlowDSalFine: return {"D.S.", GlyphSegno, " al Fine"};
    default: return {"Coda", 0, ""};
    }
}

int TextLabelWidth(const TTextExpression& text, TStaffDrawInfo& info)
{
    // Each width and draw pair below uses the same font and text, so the width reserved matches
    // what is drawn. The y passed to drawing is the expression's own position.
    return info.Fonts().TextWidth(TextStyle(text.GetFont()), text.GetText());
}

void DrawTextLabel(const TTextExpression& text, TStaffDrawInfo& info, int x)
{
    info.Fonts().DrawText(TextStyle(text.GetFont()), x, text.GetPosition(), text.GetText());
}

int StyleLabelWidth(const TPerformanceStyle& style, TStaffDrawInfo& info)
{
    return info.Fonts().TextWidth(FontStaffItalic, style.GetDisplayText());
}

void DrawStyleLabel(const TPerformanceStyle& style, TStaffDrawInfo& info, int x)
{
    info.Fonts().DrawText(FontStaffItalic, x, style.GetPosition(), style.GetDisplayText());
}

int DynamicLevelLabelWidth(const TDynamicLevelData& level, TStaffDrawInfo& info)
{
    return info.Fonts().TextWidth(FontStaffItalic, level.GetDisplayText());
}

void DrawDynamicLevelLabel(const TDynamicLevelData& level, TStaffDrawInfo& info, int x)
{
    info.Fonts().DrawText(FontStaffItalic, x, level.GetPosition(), level.GetDisplayText());
}

int DynamicVarianceLabelWidth(const TDynamicVariance& variance, TStaffDrawInfo& info)
{
    return info.Fonts().TextWidth(FontStaffItalic, variance.GetDisplayText());
}

void DrawDynamicVarianceLabel(const TDynamicVariance& variance, TStaffDrawInfo& info, int x)
{
    info.Fonts().DrawText(FontStaffItalic, x, variance.GetPosition(), variance.GetDisplayText());
}

int TempoVarianceLabelWidth(const TTempoVariance& variance, TStaffDrawInfo& info)
{
    TMusicFonts& f = info.Fonts();
    // Breath marks and fermatas are measured and drawn as single glyphs; every other tempo
    // variance uses its italic display text.
    if (variance.GetKind() == VarianceBreathMark)
        return f.GlyphWidth(GlyphBreathMark);
    if (variance.GetKind() == VarianceFermata)
        return f.GlyphWidth(GlyphFermata);
    return f.TextWidth(FontStaffItalic, variance.GetDisplayText());
}

void DrawTempoVarianceLabel(const TTempoVariance& variance, TStaffDrawInfo& info, int x)
{
    TMusicFonts& f = info.Fonts();
    if (variance.GetKind() == VarianceBreathMark)
        f.DrawGlyph(GlyphBreathMark, x, variance.GetPosition());
    else if (variance.GetKind() == VarianceFermata)
        f.DrawGlyph(GlyphFermata, x, variance.GetPosition());
    else
        f.DrawText(FontStaffItalic, x, variance.GetPosition(), variance.GetDisplayText());
}

int PedalLabelWidth(const TSustainPedal& pedal, TStaffDrawInfo& info)
{
    // The pedal shows one glyph, chosen by whether it is down or up; its width follows the same
    // choice.
    return info.Fonts().GlyphWidth(pedal.IsDown() ? GlyphPedalDown : GlyphPedalUp);
}

void DrawPedalLabel(const TSustainPedal& pedal, TStaffDrawInfo& info, int x)
{
    info.Fonts().DrawGlyph(pedal.IsDown() ? GlyphPedalDown : GlyphPedalUp, x, pedal.GetPosition());
}

int PatchLabelWidth(const TPatchData& patch, TStaffDrawInfo& info)
{
    return info.Fonts().TextWidth(FontStaffBold, PatchLabel(patch));
}

void DrawPatchLabel(const TPatchData& patch, TStaffDrawInfo& info, int x)
{
    info.Fonts().DrawText(FontStaffBold, x, patch.GetPosition(), PatchLabel(patch));
}

int ControlLabelWidth(const TGenericControl& control, TStaffDrawInfo& info)
{
    return info.Fonts().TextWidth(FontStaffBold, control.GetLabel());
}

void DrawControlLabel(const TGenericControl& control, TStaffDrawInfo& info, int x)
{
    info.Fonts().DrawText(FontStaffBold, x, control.GetPosition(), control.GetLabel());
}

int TempoLabelWidth(const TTempoData& tempo, TStaffDrawInfo& info)
{
    // The tempo mark is measured from its text, base and tempo, which are the same arguments
    // DrawTempoMark gets.
    return info.Fonts().TempoMarkWidth(tempo.GetText(), tempo.GetBase(), tempo.GetTempoInBase());
}

void DrawTempoLabel(const TTempoData& tempo, TStaffDrawInfo& info, int x)
{
    info.Fonts().DrawTempoMark(x, tempo.GetPosition(), tempo.GetText(), tempo.GetBase(), tempo.GetTempoInBase());
}

int FlowLabelWidth(const TFlowDirection& flow, TStaffDrawInfo& info)
{
    TMusicFonts& f = info.Fonts();
    const TFlowLabel label = FlowLabel(flow.GetKind());
    // When there is a glyph, the width adds the trailing text and one coda glyph width, even when
    // the glyph is a segno. This matches how DrawFlowLabel advances x. The coda kind has no glyph
    // here, so only its text is counted.
    int w = f.TextWidth(FontStaffItalic, label.Text);
    if (label.Glyph)
        w += f.TextWidth(FontStaffItalic, label.After) + f.GlyphWidth(GlyphCoda);
    return w;
}

void DrawFlowLabel(const TFlowDirection& flow, TStaffDrawInfo& info, int x)
{
    TMusicFonts& f = info.Fonts();
    const int p = flow.GetPosition();
    const TFlowLabel label = FlowLabel(flow.GetKind());
    // A coda draws its glyph five positions off from p, at the same x as the "Coda" text, so the
    // two share horizontal room instead of sitting side by side.
    if (flow.GetKind() == FlowCoda) {
        f.DrawGlyph(GlyphCoda, x, p - 5);
        f.DrawText(FontStaffItalic, x, p, label.Text);
        return;
    }
    // Empty parts are skipped, and x moves past each part that is drawn so the next one follows
    // it.
    if (label.Text[0]) {
        f.DrawText(FontStaffItalic, x, p, label.Text);
        x += f.TextWidth(FontStaffItalic, label.Text);
    }
    if (label.Glyph) {
        f.DrawGlyph(label.Glyph, x, p);
        // Advances by the coda glyph's width whatever glyph was drawn, to match FlowLabelWidth.
        x += f.GlyphWidth(GlyphCoda);
    }
    if (label.After[0])
        f.DrawText(FontStaffItalic, x, p, label.After);
}

}   // namespace

int ExpressionLabelWidth(const TNtnGeneralExpression& expression, TStaffDrawInfo& info)
{
    // Dispatches on the item type; each cast relies on that type matching the expression's class.
    // Types not listed measure 0.
    switch (expression.GetItemType()) {
    case ItemText: return TextLabelWidth(static_cast<const TTextExpression&>(expression), info);
    case ItemPerformanceStyle: return StyleLabelWidth(static_cast<const TPerformanceStyle&>(expression), info);
    case ItemDynamic: return DynamicLevelLabelWidth(static_cast<const TDynamicLevelData&>(expression), info);
    case ItemDynamicVariance: return DynamicVarianceLabelWidth(static_cast<const TDynamicVariance&>(expression), info);
    case ItemTempoVariance: return TempoVarianceLabelWidth(static_cast<const TTempoVariance&>(expression), info);
    case ItemPedal: return PedalLabelWidth(static_cast<const TSustainPedal&>(expression), info);
    case ItemPatch: return PatchLabelWidth(static_cast<const TPatchData&>(expression), info);
    case ItemControl: return ControlLabelWidth(static_cast<const TGenericControl&>(expression), info);
    case ItemTempo: return TempoLabelWidth(static_cast<const TTempoData&>(expression), info);
    case ItemFlow: return FlowLabelWidth(static_cast<const TFlowDirection&>(expression), info);
    default: return 0;
    }
}

void DrawExpressionLabel(const TNtnGeneralExpression& expression, TStaffDrawInfo& info, int x)
{
    // Mirrors ExpressionLabelWidth's dispatch; types not listed draw nothing.
    switch (expression.GetItemType()) {
    case ItemText: DrawTextLabel(static_cast<const TTextExpression&>(expression), info, x); break;
    case ItemPerformanceStyle: DrawStyleLabel(static_cast<const TPerformanceStyle&>(expression), info, x); break;
    case ItemDynamic: DrawDynamicLevelLabel(static_cast<const TDynamicLevelData&>(expression), info, x); break;
    case ItemDynamicVariance:
        DrawDynamicVarianceLabel(static_cast<const TDynamicVariance&>(expression), info, x);
        break;
    case ItemTempoVariance: DrawTempoVarianceLabel(static_cast<const TTempoVariance&>(expression), info, x); break;
    case ItemPedal: DrawPedalLabel(static_cast<const TSustainPedal&>(expression), info, x); break;
    case ItemPatch: DrawPatchLabel(static_cast<const TPatchData&>(expression), info, x); break;
    case ItemControl: DrawControlLabel(static_cast<const TGenericControl&>(expression), info, x); break;
    case ItemTempo: DrawTempoLabel(static_cast<const TTempoData&>(expression), info, x); break;
    case ItemFlow: DrawFlowLabel(static_cast<const TFlowDirection&>(expression), info, x); break;
    default: break;
    }
}
