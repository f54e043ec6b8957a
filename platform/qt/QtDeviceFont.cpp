// Qt fonts for the device context, with exact black-box widths taken from
// the outlines.
#include "platform/qt/QtDeviceFont.h"

#include "platform/qt/AnsiText.h"
#include "render/MusicFontMetrics.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPainterPath>
#include <QtMath>

#include <cstdlib>

namespace {

// Em size in pixels used when a request gives height 0.
constexpr int DefaultEmPixels = 16;

QString CacheKey(const TLogFont& desc)
{
    // Face names that differ only in case share one entry; request fields outside this key, such
    // as OutPrecision, never make a separate entry.
    return QStringLiteral("%1|%2|%3|%4|%5")
        .arg(AnsiToQString(desc.Face()).toLower())
        .arg(desc.Height)
        .arg(desc.Weight)
        .arg(desc.Italic ? 1 : 0)
        .arg(desc.CharSet);
}

bool IsMusicFace(const QString& face)
{
    return face.compare(QLatin1String(MusicFontFaceName), Qt::CaseInsensitive) == 0;
}

QFont BaseFont(const TLogFont& desc, int emPixels)
{
    QFont font;
    const QString face = AnsiToQString(desc.Face());
    if (!face.isEmpty())
        font.setFamilies({face});
    font.setPixelSize(emPixels > 0 ? emPixels : DefaultEmPixels);
    // A weight of 0 or less asks for normal; other weights are clamped to 100..900, e.g. 1000
    // becomes 900.
    const int weight = desc.Weight <= 0 ? FontWeightNormal : qBound(100, desc.Weight, 900);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(desc.Italic);
    // Unhinted outlines keep every measure independent of the device and
    // of the position on the pixel grid.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(false);
    // The music face must not borrow missing glyphs from other fonts.
    if (IsMusicFace(face))
        font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

}   // namespace

// Fills the per-byte tables for one character: the glyph index from Raw, then the advance in
// design units and the black-box width from the outline in Design, converted to pixels.
void TQtFontData::Learn(unsigned char c)
{
    Known[c] = true;
    const QString text(QChar(AnsiCharToUnicode(c)));
    // An empty list or glyph 0 is treated as a missing glyph.
    const QList<quint32> glyphs = Raw.isValid() ? Raw.glyphIndexesForString(text) : QList<quint32>();
    const quint32 glyph = glyphs.isEmpty() ? 0 : glyphs[0];
    Glyph[c] = glyph;
    if (glyph != 0 && Design.isValid()) {
        const QList<QPointF> adv = Design.advancesForGlyphIndexes(QList<quint32>{glyph});
        AdvanceUnits[c] = adv.isEmpty() ? 0 : qRound(adv[0].x());
        const QRectF box = Design.pathForGlyph(glyph).boundingRect();
        BlackBox[c] = FontUnitsToPixels(qRound(box.width()), EmPixels, UnitsPerEm);
        return;
    }
    AdvanceUnits[c] = 0;
    // Glyph-run fonts never fall back to another face, so a missing glyph gets no width there;
    // byte 0 gets zero as well.
    if (GlyphRuns || c == 0) {
        BlackBox[c] = 0;
        return;
    }
    // A character the matched face lacks comes from a fallback face.
    BlackBox[c] = qRound(QFontMetricsF(Font).boundingRect(text[0]).width());
}

std::shared_ptr<TQtFontData> MakeQtFontData(const TLogFont& desc)
{
    // Entries are weak pointers: live fonts are shared, and a font that every holder has dropped
    // is rebuilt on the next request.
    static QHash<QString, std::weak_ptr<TQtFontData>> cache;
    const QString key = CacheKey(desc);
    if (auto it = cache.find(key); it != cache.end())
        if (std::shared_ptr<TQtFontData> shared = it->lock())
            return shared;

    auto data = std::make_shared<TQtFontData>();
    // A negative height gives the em directly; 0 uses the default.
    int em = desc.Height < 0 ? -desc.Height : desc.Height;
    if (em == 0)
        em = DefaultEmPixels;
    QFont font = BaseFont(desc, em);
    if (desc.Height > 0) {
        // A positive height asks for the cell height: find the em that gives it.
        const qreal cell = QFontMetricsF(font).height();
        if (cell > 0) {
            // The em is scaled by the requested height over the measured cell: asking for a
            // 20-pixel cell where a 20-pixel em measures 25 gives an em of 16.
            em = qMax(1, qRound(desc.Height * desc.Height / cell));
            font.setPixelSize(em);
        }
    }
    data->Font = font;
    data->EmPixels = em;
    data->Family = QFontInfo(font).family();
    data->Raw = QRawFont::fromFont(font);
    if (data->Raw.isValid()) {
        // Design is the same face at one pixel per font unit, so its advances and outlines come
        // out in font units.
        data->UnitsPerEm = qMax(1, qRound(data->Raw.unitsPerEm()));
        data->Design = data->Raw;
        data->Design.setPixelSize(data->UnitsPerEm);
    }
    // Glyph runs are used only when both the request and the matched family name the music face
    // and a raw font exists.
    data->GlyphRuns = IsMusicFace(AnsiToQString(desc.Face())) && IsMusicFace(data->Family) && data->Raw.isValid();
    const QFontMetricsF fm(font);
    data->Metrics.Ascent = qRound(fm.ascent());
    data->Metrics.Descent = qRound(fm.descent());
    // Height is the sum of the rounded parts, so it always equals Ascent plus Descent.
    data->Metrics.Height = data->Metrics.Ascent + data->Metrics.Descent;
    // Past 256 entries, expired ones are pruned before inserting; live entries are never dropped.
    if (cache.size() > 256) {
        for (auto it = cache.begin(); it != cache.end();)
            it = it->expired() ? cache.erase(it) : std::next(it);
    }
    cache.insert(key, data);
    return data;
}
