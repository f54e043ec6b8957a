// The drawing walk over a staff's items: the width an item takes in the
// band, the space it leaves after itself, and its drawing. Dispatches on the
// item type to the drawing bodies of this folder.
#pragma once

class TNotatedItem;
class TStaffDrawInfo;
class TLayoutRecord;

class TItemPainter {
public:
    // Space after the item before the next one (notes and rests only).
    static int TrailingSpace(const TNotatedItem& item, TStaffDrawInfo& info, TLayoutRecord& record);
    static int Width(const TNotatedItem& item, TStaffDrawInfo& info, TLayoutRecord& record);
    // Draws the item of the record at x.
    static void Draw(const TNotatedItem& item, TStaffDrawInfo& info, TLayoutRecord& record, int x);
};
