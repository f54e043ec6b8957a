// Flow direction: coda, segno, fine and the jumps that use them.
#pragma once

#include "model/GeneralExpression.h"

// The values 0..9 index FlowDirectionNames in this order, so both must change together.
enum TFlowKind : int {
    FlowCoda = 0,
    FlowSegno = 1,
    FlowFine = 2,
    FlowToCoda = 3,
    FlowDaCapo = 4,
    FlowDCalCoda = 5,
    FlowDCalFine = 6,
    FlowDalSegno = 7,
    FlowDSalCoda = 8,
    FlowDSalFine = 9
};

// Flow item with one kind value; position and label layout come from TNtnGeneralExpression.
class TFlowDirection : public TNtnGeneralExpression {
public:
    explicit TFlowDirection(int kind = FlowCoda);
    TFlowDirection(TQKXStream& in, int version);

    int GetItemType() const override { return ItemFlow; }
    int DefaultVisibility() const override { return VisOnTopStaff; }

    int GetKind() const { return Kind; }
    void SetKind(int kind);   // outside 0..9 gives "Coda"
    const char* GetKindName() const;

private:
    // Both constructors set this through SetKind, so it stays in 0..9.
    int Kind = FlowCoda;
};
