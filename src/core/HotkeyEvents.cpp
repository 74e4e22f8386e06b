#include "HotkeyEvents.h"

#include <cstring>

#include "KeyTables.h"

int Orvane_RegisteredHotKeyFlags(int inModifiers) {
    return (inModifiers & (Orvane_DownFlag | Orvane_UpFlag)) == 0 ? inModifiers | Orvane_DownFlag : inModifiers;
}

namespace {

// Appends text to what the buffer holds, cut as snprintf cuts it.
void Orvane_Append(char* ioText, size_t& ioLength, size_t inSize, const char* inPiece) {
    size_t length = strlen(inPiece);
    if (length > inSize - 1 - ioLength) length = inSize - 1 - ioLength;
    memcpy(ioText + ioLength, inPiece, length);
    ioLength += length;
    ioText[ioLength] = '\0';
}

}  // namespace

// Written piece by piece: start-up writes it for every hotkey, and a
// formatted print costs several times as much.
void Orvane_DescribeHotKeyRegistration(Orvane_Hotkey& inSlot, int inDoor, char* outText, int inSize) {
    outText[0] = '\0';
    if (inSlot.GetHotKeyActive() == 0 ||
        Orvane_RegisteredHotKeyFlags(inSlot.GetHotKeyModifier()) == inSlot.GetHotKeyModifier()) {
        return;
    }
    const char* key = Orvane_GetHotKeyDescription(inSlot.GetHotKey() & 0xFF);
    size_t length = 0;
    const size_t size = (size_t)inSize;
    Orvane_Append(outText, length, size, "Orvane - hotkey ");
    Orvane_Append(outText, length, size, key != nullptr ? key : "with no key");
    Orvane_Append(outText, length, size, " for ");
    Orvane_Append(outText, length, size, Orvane_DoorTable[inDoor].Called);
    Orvane_Append(outText, length, size, " fires when the key goes down (DOWN added)\n");
}
