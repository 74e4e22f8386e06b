// Datarefs by name: the simulator's own (int values a scenario can set, such
// as the weapon-armed ones, values that follow the simulated clock, and
// those of X-Plane's list, XPlaneLists.h, each made when first looked up,
// holding a plain value of its type) and those a plug-in registers with its
// accessors. The simulator's own that the host models win over a listed
// name. A plug-in's dataref belongs
// to the plug-in that registered it, and its accessors run as that plug-in.
// It outlives the plug-in's code: once the library is gone it is orphaned,
// reads 0 and never calls an accessor again. While its plug-in is disabled,
// it is orphaned for the other plug-ins: their reads give 0 and their
// writes change nothing, as X-Plane has it.
#ifndef ORVANE_HOST_DATAREFS_H
#define ORVANE_HOST_DATAREFS_H

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "CallContext.h"
#include "Faults.h"
#include "Handles.h"
#include "Types.h"
#include "XPlaneLists.h"

namespace orvane_host {

// What a plug-in hands XPLMRegisterDataAccessor, after the name.
struct DataAccessors {
    int type = 0;  // the simulator's type bit flags
    bool writable = false;
    // The read and write accessors of each type, as XPLMRegisterDataAccessor
    // takes them.
    GetIntFn readInt = nullptr;                SetIntFn writeInt = nullptr;
    GetFloatFn readFloat = nullptr;            SetFloatFn writeFloat = nullptr;
    GetDoubleFn readDouble = nullptr;          SetDoubleFn writeDouble = nullptr;
    GetIntArrayFn readIntArray = nullptr;      SetIntArrayFn writeIntArray = nullptr;
    GetFloatArrayFn readFloatArray = nullptr;  SetFloatArrayFn writeFloatArray = nullptr;
    GetDataFn readData = nullptr;              SetDataFn writeData = nullptr;
    void* readRefcon = nullptr;
    void* writeRefcon = nullptr;
};

// The plain value of a dataref of X-Plane's list, zero at start: its
// elements as the type keeps them (ListedDataRefs.cpp).
struct ListedValue {
    int type = 0;
    int size = 1;
    std::vector<int> ints;          // int, int[N]
    std::vector<float> floats;      // float, float[N]
    double number = 0.0;            // double
    std::vector<unsigned char> bytes;  // byte[N]
};
// Its accessors, over `value`, writable as the list says.
DataAccessors listedAccessors(ListedValue& value, bool writable);

enum class DataRefOwner { Host, Plugin };
enum class DataRefState { Live, Orphaned, Unregistered };

struct DataRefInfo {
    std::string name;
    void* handle = nullptr;
    DataRefOwner owner = DataRefOwner::Host;
    DataRefState state = DataRefState::Live;
    int plugin = kNoPlugin;   // plug-in datarefs: the plug-in that registered it
    DataAccessors accessors;  // plug-in datarefs, and the simulator's that follow the clock
    int hostValue = 0;        // the simulator's int datarefs
    bool pluginWritable = false;  // the simulator's: a plug-in may write it
    bool used = false;        // the simulator's: looked up by a plug-in or set by a scenario
    ListedValue* listed = nullptr;  // one of X-Plane's list: its value
    std::string listedType;   // and its type as the list writes it
};

// A value a scenario reads or writes, by name and element: any type.
struct DataRefValue {
    bool exists = false;
    bool orphaned = false;
    bool readable = false;
    double value = 0.0;    // numbers
    bool whole = true;     // an int or an int array's element
    std::string message;   // why it could not be read or written
    bool ok() const { return exists && !orphaned && readable; }
};

// Result of a host-side read. ok() only for a live dataref with an int value.
struct DataRefRead {
    bool exists = false;    // known by name (orphaned ones too)
    bool orphaned = false;  // its plug-in was unloaded
    bool readable = false;  // it has an int value to read
    int value = 0;
    std::string message;  // why it could not be read
    bool ok() const { return exists && !orphaned && readable; }
};

struct WriteResult {
    bool ok = false;
    std::string message;  // why it was refused
};

// The call of a plug-in dataref's accessor of `type`, as a crash report names it.
Call accessorCall(const DataRefInfo& ref, CallKind kind, int type);

// The simulator's own int datarefs that this host models, each starting at 0.
extern const char* const kSimulatorDataRefs[];
extern const int kSimulatorDataRefCount;

class DataRefs : public HostPart {
public:
    DataRefs(Faults& faults, CallContext& context) : HostPart(faults, context) { reset(); }

    // Back to the simulator's own int datarefs only, all 0.
    void reset();
    // Refusing, look-ups and registrations give NULL.
    void setRefusing(bool refuse) {
        refuse_ = refuse;
        ++generation_;
    }

    // X-Plane's lists, whose datarefs exist once looked up; null: none.
    void useLists(const XPlaneLists* lists) { lists_ = lists; }

    // The operations a plug-in calls. A name neither known nor listed is
    // kept among those looked for and missing (missed()).
    void* find(const char* name);
    // The same for the host's own look-ups, which miss nothing.
    void* lookUp(const std::string& name);
    // A flight loop reads datarefs at every call, as X-Plane has it about
    // two calls through function pointers: XPLMGetDatai, then the reader the
    // handle's slot holds ready.
    int getInt(void* handle) {
        const std::uintptr_t offset = reinterpret_cast<std::uintptr_t>(handle) - firstAddress_;
        // A handle below this table's first, or not on a handle's step,
        // turns into a number past every slot.
        const std::uintptr_t slot = (offset >> kHandleShift) | (offset << (8 * sizeof offset - kHandleShift));
        if (slot < readerCount_) return readerData_[slot].read(readerData_[slot].refcon);
        return unknownHandle(handle);
    }
    void* registerAccessor(const char* name, const DataAccessors& accessors);
    void unregisterAccessor(void* handle);
    // XPLMGetDataRefTypes, XPLMIsDataRefGood and the typed reads and writes
    // (DataAccess.cpp). A NULL handle reads 0 and writes nothing; so do the
    // handles of datarefs unregistered or orphaned (for the caller).
    int types(void* handle);
    int isGood(void* handle);
    int canWrite(void* handle);
    float getFloat(void* handle);
    double getDouble(void* handle);
    int getIntArray(void* handle, int* values, int offset, int max);
    int getFloatArray(void* handle, float* values, int offset, int max);
    int getData(void* handle, void* values, int offset, int max);
    void setInt(void* handle, int value);
    void setFloat(void* handle, float value);
    void setDouble(void* handle, double value);
    void setIntArray(void* handle, int* values, int offset, int count);
    void setFloatArray(void* handle, float* values, int offset, int count);
    void setData(void* handle, void* values, int offset, int count);

    // The simulator's side.
    // Creates or sets a host-owned int dataref.
    void defineInt(const std::string& name, int value);
    // A host-owned dataref whose value the host computes (the clock's):
    // read-only to plug-ins, `accessors` its readers.
    void defineComputed(const std::string& name, const DataAccessors& accessors);
    // A host-owned int that plug-ins may write (the weapons' switches) or not.
    void setPluginWritable(const std::string& name, bool writable);
    DataRefRead readInt(const std::string& name);
    // Any type's value, by name and element (-1: a scalar's), for a
    // scenario: its reader runs as its plug-in; a listed dataref is made.
    DataRefValue readValue(const std::string& name, int element);
    // Writes it as the simulator does: a listed dataref whether writable or
    // not, a plug-in's through its writer when writable. An int of the
    // simulator's not known yet is made.
    DataRefValue writeValue(const std::string& name, int element, double value);
    // A byte array's bytes from the first, as text; the rest zeroed.
    DataRefValue writeText(const std::string& name, const std::string& text);
    // The value a dataref holds as the simulator sees it, by handle: its
    // plug-in's accessor even while that plug-in is disabled.
    int peekInt(void* handle) { return context_.several() ? peekSlow(handle) : getInt(handle); }
    WriteResult writeInt(const std::string& name, int value);
    // The plug-in library is gone: its datarefs stay known, read 0 and never
    // call an accessor again, until a plug-in registers the name again.
    void orphanPluginDataRefs();
    void orphanOwnedBy(int plugin);
    std::vector<DataRefInfo> list() const;  // by name
    // Changes whenever a name comes, goes or changes hands, and when the
    // table starts or stops refusing: what a look-up by name gives may then
    // have changed.
    std::uint64_t generation() const { return generation_; }
    // Known by name: the simulator's own (listed ones too), or registered
    // by a plug-in.
    bool known(const std::string& name) const;
    // The names plug-ins looked up that were neither known nor listed then,
    // in the order first looked up.
    const std::vector<std::string>& missed() const { return missed_; }
    // What the reads hold ready follows from whether several plug-ins are
    // attached; called when that changes.
    void refreshReaders();

private:
    // What a read of a handle this table issued calls: the host's own value,
    // the plug-in's accessor, or a reader of 0 for a dataref orphaned,
    // unregistered or without an int reader. The number of another concern's
    // handle (a hotkey's, a command's) reads as an unknown handle.
    struct Reader {
        GetIntFn read;
        void* refcon;
    };
    // A slot's dataref, for the readers that need more than an accessor's
    // refcon: the plug-in's own reader run as that plug-in, the reads of a
    // wrong type.
    struct Slot {
        DataRefs* table = nullptr;
        DataRefInfo* ref = nullptr;
    };
    static_assert(kHandleStep == (std::uintptr_t{1} << 4), "handles are 16 apart");
    static constexpr unsigned kHandleShift = 4;

    DataRefInfo* byHandle(void* handle);
    // A simulator's dataref by name, to be given its value and indexed.
    DataRefInfo& addHost(const std::string& name);
    // The dataref `name` as known, or made from X-Plane's list; nullptr.
    DataRefInfo* reachByName(const std::string& name);
    DataRefInfo& addListed(const ListedDataRef& listed);
    DataRefInfo* reachForScenario(const std::string& name, DataRefValue* out);
    // readValue's and writeValue's access, as the caller they run as.
    void readElement(const DataRefInfo& ref, int type, int element, DataRefValue* out);
    void writeElement(const DataRefInfo& ref, int type, int element, double value, DataRefValue* out);
    void index(DataRefInfo& ref);
    // The live datarefs of `plugin`, or of every plug-in, orphaned.
    static constexpr int kAnyPlugin = -2;
    void orphan(int plugin);
    // Makes the reads of `ref` call what its owner and state now say.
    void updateReader(const DataRefInfo& ref);
    __attribute__((noinline, cold)) int unknownHandle(void* handle);
    static int readUnknown(void* table);
    __attribute__((noinline, cold)) void faultUnknownRead();
    static int readAsOwner(void* slot);
    static int readWrongType(void* slot);
    int peekSlow(void* handle);

    // DataAccess.cpp: the dataref a plug-in's typed read or write of
    // `handle` reaches, or nullptr (NULL, unknown, gone, or orphaned for the
    // caller); an unknown handle is a fault naming `operation`.
    DataRefInfo* reach(void* handle, const char* operation);
    bool liveForCaller(const DataRefInfo& ref) const;
    void faultWrongType(const DataRefInfo& ref, const char* operation, const char* kind, bool write);
    bool mayWrite(const DataRefInfo& ref, const char* operation);
    // A typed read or write through the accessor `field` of a type bit
    // `type` ("float"...: `kind`), as the plug-in calling `operation` does.
    template <typename Fn, typename... Args>
    auto readAs(void* handle, const char* operation, int type, const char* kind, Fn DataAccessors::*field,
                Args... args) -> decltype(std::declval<Fn>()(nullptr, args...));
    template <typename Fn, typename... Args>
    void writeAs(void* handle, const char* operation, int type, const char* kind, Fn DataAccessors::*field,
                 Args... args);

    std::map<std::string, DataRefInfo> refs_;
    const XPlaneLists* lists_ = nullptr;
    std::deque<ListedValue> listedValues_;  // never moved: the accessors point into it
    std::vector<std::string> missed_;
    std::uintptr_t firstHandle_ = 0;   // number of the first handle this table can issue
    std::uintptr_t firstAddress_ = 0;  // and that handle as an address
    // All by handle number - firstHandle_; readers_ also as the two that
    // a read looks at. slots_ only grows at its end, so its entries stay put.
    std::vector<DataRefInfo*> refsBySlot_;
    std::deque<Slot> slots_;
    std::vector<Reader> readers_;
    const Reader* readerData_ = nullptr;
    std::uintptr_t readerCount_ = 0;
    std::uint64_t generation_ = 0;
};

}  // namespace orvane_host

#endif  // ORVANE_HOST_DATAREFS_H
