// X-Plane's own lists of its datarefs and commands, which every
// installation carries in Resources/plugins/ for plug-in authors:
//
//   DataRefs.txt  a first line "2 VERSION DATE", a blank line, then one
//                 dataref a line, its columns split by tabs: name, type
//                 (int, float, double, int[N], float[N], byte[N], or an
//                 array of several dimensions such as float[8][10], whose
//                 elements are laid out in one row), writable (y or n),
//                 units, description; some lines stop after the writable
//                 column.
//   Commands.txt  one command a line: its name, spaces, its description.
//
// The host reads them so that a real aircraft's scripts find X-Plane's
// datarefs and commands as in the simulator (DataRefs.h, Commands.h make
// each one when a plug-in first looks it up). A line that is none of
// these is skipped and named.
#ifndef ORVANE_HOST_XPLANELISTS_H
#define ORVANE_HOST_XPLANELISTS_H

#include <string>
#include <vector>

namespace orvane_host {

struct ListedDataRef {
    std::string name;
    std::string typeText;  // as the list writes it: "float[8][10]"
    int type = 0;          // the type bits plug-ins see: a double reads as a float too
    int size = 1;          // elements, every dimension multiplied out; bytes for byte[N]
    bool writable = false;
};

struct ListedCommand {
    std::string name;
    std::string description;
};

// A line that was skipped, and why.
struct ListProblem {
    int line = 0;
    std::string text;
};

struct DataRefList {
    std::string version;  // the header's, or empty without one
    std::vector<ListedDataRef> datarefs;  // in the file's order
    std::vector<ListProblem> skipped;
};

struct CommandList {
    std::vector<ListedCommand> commands;
    std::vector<ListProblem> skipped;
};

// The bytes of a DataRefs.txt or a Commands.txt (any line ends).
DataRefList readDataRefList(const std::string& bytes);
CommandList readCommandList(const std::string& bytes);

// The lists a host was given, by name. A name listed twice is the first.
class XPlaneLists {
public:
    void setDataRefs(std::vector<ListedDataRef> datarefs);
    void setCommands(std::vector<ListedCommand> commands);
    void clear();
    bool hasDataRefs() const { return !datarefs_.empty(); }
    bool hasCommands() const { return !commands_.empty(); }
    std::size_t dataRefCount() const { return datarefs_.size(); }
    std::size_t commandCount() const { return commands_.size(); }
    // nullptr when not listed.
    const ListedDataRef* dataref(const std::string& name) const;
    const ListedCommand* command(const std::string& name) const;

private:
    std::vector<ListedDataRef> datarefs_;  // by name
    std::vector<ListedCommand> commands_;  // by name
};

}  // namespace orvane_host

#endif  // ORVANE_HOST_XPLANELISTS_H
