// The door datarefs: each door's step value, read-only, registered at every
// start and never taken back.
#include "Orvane_Plugin.h"

XPLMDataRef Orvane_DoorDataRefs[Orvane_DoorCount];

void Orvane_RegisterDataRefs() {
    for (int i = 0; i < Orvane_DoorCount; ++i) {
        Orvane_DoorDataRefs[i] =
            XPLMRegisterDataAccessor(Orvane_DoorTable[i].DataRef, xplmType_Int, 0, Orvane_DataRefReaders[i], NULL, NULL,
                                     NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL);
    }
}
