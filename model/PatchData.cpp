/*
 * Builds patch items: made in code they sit at position -8, while read from a stream they take the
 * common fields, then the bank-select flag, the bank and the program as shorts.
 */
#include "model/PatchData.h"

#include "fileio/QKXStream.h"

TPatchData::TPatchData() { SetPosition(-8); }

TPatchData::TPatchData(const TPatchInfo& patch) : Patch(patch) { SetPosition(-8); }

TPatchData::TPatchData(TQKXStream& in, int version)
{
    ReadCommon(in, version);
    Patch.UseBank = in.ReadShort();
    Patch.Bank = in.ReadShort();
    Patch.Patch = in.ReadShort();
}
