// The fixed margin at the left of the view: for each shown staff its name,
// the clef and key signature in force at the band's first item, the staff
// lines, and the braces and joined bar line of staves that belong together.
#pragma once

class TScoreDrawInfo;

// Width of the margin; names: whether staff names are shown. Within a
// measuring or painting pass.
int ContextMarginWidth(TScoreDrawInfo& info, bool names);
// Paints the margin over [0, width) of the view, covering what the band left there.
void DrawContextMargin(TScoreDrawInfo& info, int yOffset, int width, bool names);
