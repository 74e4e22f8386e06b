// What the plug-ins write to standard output and standard error, kept apart
// from the transcript. A plug-in shares orvane-sim's process, and with it
// the process's two streams (a Linux plug-in and the Mac plug-ins' code
// share its C library's stdout and stderr too, a Windows plug-in msvcrt's):
// while a scenario runs, the two streams go to files of their own, and the
// transcript and orvane-sim's own messages to where the streams went
// before. The runner takes what was written and says it in the transcript,
// a line at a time, as the plug-in's: "[1.250] companion: stdout: ...".
//
// The C library's two streams are fully buffered while the plug-ins run,
// so that whether a plug-in wrote anything can mostly be seen without
// asking the system (pending(): a look at the streams' buffers), which the
// runner does after every frame. What goes past the buffers (std::cerr,
// which flushes at every write; a plug-in's write() to the descriptor; a
// Windows plug-in's printf of mingw's, or its own C runtime) grew() sees,
// asking the system for the files' sizes: the runner asks whenever the
// code that runs passes from one plug-in to another, and once a second of
// simulated time.
#ifndef ORVANE_SIM_PLUGINOUTPUT_H
#define ORVANE_SIM_PLUGINOUTPUT_H

#include <cstddef>
#include <cstdio>
#include <string>

namespace orvane_sim {

class PluginOutput {
public:
    PluginOutput() = default;
    ~PluginOutput() { end(); }
    PluginOutput(const PluginOutput&) = delete;
    PluginOutput& operator=(const PluginOutput&) = delete;

    // Takes the two streams; false (and nothing changed) when it cannot.
    bool begin();
    // Gives them back, what is left unread dropped.
    void end();
    bool active() const { return active_; }
    // Where the transcript and orvane-sim's own messages go meanwhile.
    std::FILE* transcript() const { return transcript_; }
    std::FILE* messages() const { return messages_; }

    // Whether the streams' buffers hold anything, without a system call.
    bool pending() const { return active_ && (buffered(stdout) || buffered(stderr)); }
    // Whether the files hold more than was taken: a system call each.
    bool grew() const;
    // What was written since the last call, standard output's and standard
    // error's, appended to `out` and `err`.
    void take(std::string* out, std::string* err);
    // The same without allocating, for a crash report: each piece to `sink`.
    using Sink = void (*)(void* context, bool error, const char* bytes, std::size_t size);
    void takeAtCrash(Sink sink, void* context);

private:
#if defined(_WIN32)
    static bool buffered(std::FILE* stream) { return stream->_ptr != stream->_base; }
#else
    static bool buffered(std::FILE* stream) { return stream->_IO_write_ptr != stream->_IO_write_base; }
#endif
    struct Stream {
        int saved = -1;    // the descriptor it had before
        int reader = -1;   // reads the file it goes to meanwhile
        long long taken = 0;  // bytes read from it so far
    };
    bool capture(int fd, std::FILE* stream, char* buffer, Stream* s);
    void release(int fd, Stream* s);

    bool active_ = false;
    Stream out_, err_;
    std::FILE* transcript_ = stdout;
    std::FILE* messages_ = stderr;
};

}  // namespace orvane_sim

#endif  // ORVANE_SIM_PLUGINOUTPUT_H
