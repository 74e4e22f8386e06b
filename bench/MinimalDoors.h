// The least a correct implementation of the plug-in's frame must do, written
// for the benchmarks and sharing no code with the plug-in: seven doors that
// step by the elapsed time the host passes, and the arming watcher that
// reads the three weapon datarefs through the host. The plug-in's frame is
// judged against it. What it does, the plug-in does too:
//
// - A door at rest costs its call and nothing else. A moving door takes as
//   many steps as whole transit times have passed since its travel's
//   previous step (at most 99, the first step of a travel and every call
//   with no time or no transit time one step), carries the rest, and stops
//   at 0 or 99. It returns its transit time as its next interval.
// - The watcher acts once the user's aircraft is loaded: it opens the
//   missile door once while it is armed (again only after it has closed),
//   and opens the rocket and bomb doors at every call while armed.
// - A key press toggles a door between opening and closing.
#ifndef ORVANE_BENCH_MINIMALDOORS_H
#define ORVANE_BENCH_MINIMALDOORS_H

#include "Orvane_XPLM.h"

namespace orvane_bench {
namespace minimal {

enum { kDoors = 7, kMissile = 0, kRocket = 1, kBomb = 2 };

struct Door {
    float transit = 0.0f;  // seconds a step
    float carry = -1.0f;   // time not yet stepped; < 0 before the travel's first step
    int value = 0;         // 0 closed .. 99 open
    int moving = 0;
    int opening = 0;       // the last command was to open
};

extern Door gDoors[kDoors];
// 2 armable, 1 opening because armed, 0 opened (wait for a closing).
extern int gMissileState;
extern int gAircraftLoaded;
extern XPLMDataRef gArmed[3];  // missile, rocket, bomb

// A door's flight loop; its refcon is the door.
float DoorLoop(float elapsed, float, int, void* refcon);
float WatcherLoop(float, float, int, void*);
void Command(Door& door, int open);
void PressKey(Door& door);

// Back to rest, with the transit times given, the weapon datarefs looked up
// in the current host and the aircraft loaded or not.
void Reset(const float (&transitTimes)[kDoors], bool aircraftLoaded);
// Registers the eight flight loops with the current host, as the plug-in
// does at start (the watcher first, then the doors, each after 1 s and
// 0.01 s), and takes them back.
void Register();
void Unregister();

}  // namespace minimal
}  // namespace orvane_bench

#endif  // ORVANE_BENCH_MINIMALDOORS_H
