// How a door moves: the commands that set it moving (a key press, an
// X-Plane command, the arming watcher) and the step that moves it, one call
// of its step callback. Inline, so that each door's callback, which the
// simulator calls at every frame, is compiled with its own row.
#ifndef ORVANE_DOORMOTION_H
#define ORVANE_DOORMOTION_H

#include "DoorTable.h"

enum { Orvane_DoorOpen = 99, Orvane_DoorClosed = 0, Orvane_FullTravelSteps = Orvane_DoorOpen - Orvane_DoorClosed };

// The first call of a door's step callback comes this long after start-up
// registers it.
constexpr float Orvane_DoorFirstInterval = 0.01f;
enum Orvane_TravelEnd { Orvane_StillMoving, Orvane_OpeningEnded, Orvane_ClosingEnded };

// A command to open (inOpen != 0) or to close. The door's next step carries
// it out; a command during a travel turns the door back from where it stands.
inline void Orvane_CommandDoor(Orvane_DoorState& ioDoor, int inOpen) {
    ioDoor.TransitToggle = inOpen ? 1 : 0;
    ioDoor.LoopEnabled = 1;
    ioDoor.Mode = inOpen ? 0 : 1;
}

// A press of the door's hotkey: the first opens it, the next closes it.
inline void Orvane_ToggleDoor(Orvane_DoorState& ioDoor) { Orvane_CommandDoor(ioDoor, ioDoor.TransitToggle == 0); }

// Whether the arming watcher looks at the door's weapon at this poll.
inline int Orvane_WatchesWeapon(const Orvane_DoorRow& inRow, const Orvane_DoorState& inDoor) {
    return inRow.WhenArmed == Orvane_HeldOpenWhileArmed ||
           (inRow.WhenArmed == Orvane_OpenedOncePerClosing && inDoor.ArmingState == Orvane_Armable);
}

// The watcher's command when the door's weapon is armed.
inline void Orvane_OpenForWeapon(const Orvane_DoorRow& inRow, Orvane_DoorState& ioDoor) {
    Orvane_CommandDoor(ioDoor, 1);
    if (inRow.WhenArmed == Orvane_OpenedOncePerClosing) ioDoor.ArmingState = Orvane_ArmingUnderWay;
}

// The step value's part of one call of a door's step callback. X-Plane calls
// a flight loop only at a frame, so the calls of a door come late by up to a
// frame: the door takes as many steps as whole transit times have passed
// since its travel's previous step, and carries the rest to its next call.
// The first step of a travel, and every call that reports no time or whose
// transit time is not a number of seconds, is one step, so a host that calls
// on time sees one step a call. Every travel ends exactly at 0 or 99, so two
// commands that land before one step cannot carry the step value past an end.
inline Orvane_TravelEnd Orvane_MoveDoor(Orvane_DoorState& ioDoor, float inElapsed) {
    if (ioDoor.LoopEnabled == 0) {
        ioDoor.TransitCarry = Orvane_NoCarry;
        return Orvane_StillMoving;
    }
    int steps = 1;
    float carry = ioDoor.TransitCarry;
    const float transitTime = ioDoor.TransitTime;
    if (carry < 0.0f) {
        carry = 0.0f;
    } else if (transitTime > 0.0f && inElapsed > 0.0f) {
        const float due = carry + inElapsed;
        // Both times reach us as floats: 0.02 s is a hair short of five times
        // 0.004 s. A thousandth of a step is not worth waiting a frame for.
        const float whole = due / transitTime + 0.001f;
        carry = 0.0f;
        if (whole >= 1.0f) {
            // No travel is longer than 99 steps, whatever the host reports;
            // below that, the cast drops the part of a step still to come.
            steps = whole < (float)Orvane_DoorOpen ? (int)whole : Orvane_DoorOpen;
            const float left = due - (float)steps * transitTime;
            if (left > 0.0f) carry = left;
        }
    }
    ioDoor.TransitCarry = carry;
    Orvane_TravelEnd end;
    if (ioDoor.Mode == 0) {
        ioDoor.TransitData += steps;
        if (ioDoor.TransitData < Orvane_DoorOpen) return Orvane_StillMoving;
        ioDoor.TransitData = Orvane_DoorOpen;
        end = Orvane_OpeningEnded;
    } else if (ioDoor.Mode == 1) {
        ioDoor.TransitData -= steps;
        if (ioDoor.TransitData > Orvane_DoorClosed) return Orvane_StillMoving;
        ioDoor.TransitData = Orvane_DoorClosed;
        end = Orvane_ClosingEnded;
    } else {
        return Orvane_StillMoving;
    }
    ioDoor.LoopEnabled = 0;
    ioDoor.TransitCarry = Orvane_NoCarry;
    return end;
}

// One call of a door's step callback, given the time since its last call;
// returns the interval to its next call, the door's transit time.
inline float Orvane_StepDoor(const Orvane_DoorRow& inRow, Orvane_DoorState& ioDoor, float inElapsed) {
    const Orvane_TravelEnd end = Orvane_MoveDoor(ioDoor, inElapsed);
    if (inRow.WhenArmed == Orvane_OpenedOncePerClosing) {
        if (end == Orvane_OpeningEnded && ioDoor.ArmingState == Orvane_ArmingUnderWay) {
            ioDoor.ArmingState = Orvane_ArmingDone;
        }
        if (end == Orvane_ClosingEnded) ioDoor.ArmingState = Orvane_Armable;
    }
    return ioDoor.TransitTime;
}

#endif  // ORVANE_DOORMOTION_H
