// The doors as the author sees them, beside a scenario's run: the objects
// read before it starts (what each holds, every mistake in it), the trace
// the runner hands over as the doors move, and at the end what the run
// showed (a door that moved while no part did, a door no object animates)
// and the pictures: a sheet a door and the viewer.
//
// Each mistake is one line of the transcript, "animation: FILE:LINE: what
// is wrong; what to write instead", and counts as a problem in the objects,
// as does an object that cannot be read.
#ifndef ORVANE_OBJ_PREVIEW_H
#define ORVANE_OBJ_PREVIEW_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "Animation.h"
#include "ObjectSet.h"

namespace orvane_obj {

// An object to read: the aircraft's (placed as its .acf says), --obj's or a
// scenario's (at the origin, or where the line puts it).
struct ObjectSource {
    std::string path;  // to open
    std::string name;  // as the transcript names it
    double offset[3] = {0.0, 0.0, 0.0};  // metres
    double psi = 0.0, theta = 0.0, phi = 0.0;
    std::string note;  // said after it, such as "rides on part 3 of the aircraft"
};

// The files of the pictures in a folder: DIR/<door>.svg and DIR/doors.html.
std::string sheetPath(const std::string& folder, int door);
std::string viewerPath(const std::string& folder);

class Preview {
public:
    using Say = std::function<void(const std::string&)>;
    // An int dataref's value as orvane-sim holds it now; 0 when nobody provides it.
    using Read = std::function<double(const std::string&)>;
    Preview(Say say, Read read) : say_(std::move(say)), read_(std::move(read)) {}

    // Reads a file the user names (a regular file, up to a size), or says why not.
    using ReadFile = std::function<bool(const std::string& path, std::size_t limit, std::string* bytes, std::string* why)>;
    // Reads the objects and says what each holds and every mistake in it.
    // With a pictures folder, makes it if needed and makes sure each file
    // the run will write is new or one orvane-sim wrote: false, with
    // `error`, before anything runs, when one cannot be written.
    bool start(const std::vector<ObjectSource>& sources, const ReadFile& readFile, const std::string& picturesFolder,
               std::string* error);
    bool active() const { return active_; }

    // A door took a value (times never go back); the runner's trace.
    void doorValue(long long micros, int door, int value);
    // A moment for the sheets, instead of closed, half-way and open.
    void picture(long long micros, const std::string& label);
    // The mistakes the run showed, and the pictures.
    void finish(long long endMicros);
    long long problems() const { return problems_; }

private:
    void report(const Finding& f);
    Moment now(long long micros) const;
    void thin();

    Say say_;
    Read read_;
    bool active_ = false;
    ObjectSet objects_;
    std::string folder_;
    long long problems_ = 0;
    std::vector<int> doors_;                     // by door, as the trace has it now
    std::vector<Moment> trace_;                  // in time order
    std::vector<std::vector<char>> valuesSeen_;  // by door: each value 0..99 it took
    std::vector<std::pair<std::string, Moment>> pictures_;
};

}  // namespace orvane_obj

#endif  // ORVANE_OBJ_PREVIEW_H
