/*
 * MIDI control expressions: a controller, a send mode, a delay unit code, a signed step and four
 * timed points. Both constructors set controller, mode and base code through the setters, which
 * replace out-of-range values with defaults. The stream record follows the common layout with four
 * shorts and then three shorts per point. Name and label lookups index the shared lists by the
 * stored controller and mode.
 */
#include "model/GenericControl.h"

#include "fileio/QKXStream.h"
#include "model/ItemNames.h"
#include "model/NameList.h"

TGenericControl::TGenericControl(int controller, int mode, int baseCode, int step)
{
    SetController(controller);
    SetMode(mode);
    SetBase(baseCode);
    SetStep(step);
}

TGenericControl::TGenericControl(TQKXStream& in, int version)
{
    ReadCommon(in, version);
    SetController(in.ReadShort());
    SetMode(in.ReadShort());
    SetBase(in.ReadShort());
    // Step is read signed and stored without any range check, unlike the three fields before it.
    Step = in.ReadSignedShort();
    // Point fields are stored raw, so Active keeps whatever non-zero value the file held.
    for (TControlPoint& point : Points) {
        point.Active = in.ReadShort();
        point.Delay = in.ReadShort();
        point.Value = in.ReadShort();
    }
}

void TGenericControl::SetController(int controller)
{
    // ControllerCount is 18, so e.g. 20 or -1 becomes 0, "Tempo".
    Controller = static_cast<uint8_t>(controller >= 0 && controller < ControllerCount ? controller : 0);
}

void TGenericControl::SetMode(int mode)
{
    // Any mode other than ControlLinearSweep becomes ControlAbsolute.
    Mode = static_cast<uint8_t>(mode == ControlLinearSweep ? mode : ControlAbsolute);
}

// Codes 0..7 keep GetUnitTicks between 768 and 6 ticks; e.g. code 2 gives 192.
void TGenericControl::SetBase(int code) { BaseCode = static_cast<uint8_t>(code >= 0 && code <= 7 ? code : 0); }

const TGenericControl::TControlPoint& TGenericControl::GetPoint(int index) const
{
    // An out-of-range read gets a shared default point, so the point helpers report it inactive
    // with delay and value 0.
    static const TControlPoint none;
    return index >= 0 && index < PointCount ? Points[index] : none;
}

void TGenericControl::SetPoint(int index, bool active, int delay, int value)
{
    // Writes to an out-of-range index are ignored.
    if (index < 0 || index >= PointCount)
        return;
    Points[index].Active = active ? 1 : 0;
    Points[index].Delay = static_cast<uint16_t>(delay);
    Points[index].Value = static_cast<uint16_t>(value);
}

// SetController keeps Controller below ControllerCount, so the table index stays in range.
int TGenericControl::GetControllerNumber() const { return ControllerMidiNumbers[Controller]; }
const char* TGenericControl::GetControllerName() const { return NameListLookup(ControllerNames, Controller); }
const char* TGenericControl::GetModeName() const { return NameListLookup(ControlModeNames, Mode); }
const char* TGenericControl::GetDisplayText() const { return NameListLookup(ControllerShortNames, Controller); }

// E.g. controller 1 gives "{mpc:vol}".
std::string TGenericControl::GetLabel() const { return std::string("{mpc:") + GetDisplayText() + "}"; }
