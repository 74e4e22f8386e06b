#include "Doors.h"

#include <cstring>

#include "DoorTable.h"
#include "Orvane_HotkeyClass.h"

namespace orvane_sim {

namespace {

const char* const kCommandKinds[Orvane_CommandKindCount] = {"toggle", "open", "close"};

// The folder of the door datarefs, "kestrine/doors/", holds the commands too.
std::string commandFolder() {
    const std::string dataRef = Orvane_DoorTable[0].DataRef;
    return dataRef.substr(0, dataRef.rfind('/') + 1);
}

}  // namespace

int commandKindCount() { return Orvane_CommandKindCount; }
const char* commandKind(int kind) { return kCommandKinds[kind]; }

std::string doorCommand(int door, int kind) { return Orvane_DoorTable[door].Commands[kind].Name; }

std::string commandFromWord(const std::string& word) {
    return word.find('/') == std::string::npos ? commandFolder() + word : word;
}

std::string wordFromCommand(const std::string& name) {
    for (int door = 0; door < doorCount(); ++door)
        for (int kind = 0; kind < commandKindCount(); ++kind)
            if (name == doorCommand(door, kind)) return name.substr(commandFolder().size());
    return name;
}

bool isDoorCommandWord(const std::string& word) { return wordFromCommand(commandFromWord(word)) == word; }

int doorCount() { return Orvane_DoorCount; }
const char* doorName(int door) { return Orvane_DoorTable[door].Word; }
const char* doorShortName(int door) { return Orvane_DoorTable[door].ShortName; }
const char* doorDataRef(int door) { return Orvane_DoorTable[door].DataRef; }
const char* doorLabel(int door) { return Orvane_DoorTable[door].Label; }

std::string doorShortNames() {
    std::string out;
    for (int i = 0; i < doorCount(); ++i) out += std::string(i == 0 ? "" : ", ") + doorShortName(i);
    return out;
}

int doorByShortName(const std::string& shortName) {
    for (int i = 0; i < doorCount(); ++i)
        if (shortName == doorShortName(i)) return i;
    return -1;
}

int doorByHotKeyReference(const std::string& text) {
    return text.size() == std::strlen(text.c_str()) ? Orvane_DoorOfHotKeyReference(text.c_str()) : -1;
}

std::string describeDoorHotKey(const std::string& combination, int door) { return combination + " " + doorLabel(door); }

std::string describeHotKey(const std::string& combination, const std::string& description) {
    const int door = doorByHotKeyReference(description);
    return door >= 0 ? describeDoorHotKey(combination, door) : combination + "=" + description;
}

int doorByLabel(const std::string& label) {
    for (int i = 0; i < doorCount(); ++i)
        if (label == doorLabel(i)) return i;
    return -1;
}

std::string dataRefFromWord(const std::string& word) {
    const int door = doorByShortName(word);
    return door >= 0 ? doorDataRef(door) : word;
}

std::string wordFromDataRef(const std::string& dataRef) {
    for (int i = 0; i < doorCount(); ++i)
        if (dataRef == doorDataRef(i)) return doorShortName(i);
    return dataRef;
}

}  // namespace orvane_sim
