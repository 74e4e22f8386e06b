// orvane-sim started again as processes of its own, for a run of several
// scenarios: each in a fresh process, so in a fresh host with freshly loaded
// plug-ins, side by side. Each writes its standard output and standard
// error into files of the caller's.
#ifndef ORVANE_SIM_PROCESSES_H
#define ORVANE_SIM_PROCESSES_H

#include <string>
#include <vector>

namespace orvane_sim {

// This program's own file, to start again; empty when it cannot be found.
std::string thisProgram();
// This process's id, for the names of its temporary folders.
unsigned long thisProcessId();

class Processes {
public:
    Processes() = default;
    ~Processes();
    Processes(const Processes&) = delete;
    Processes& operator=(const Processes&) = delete;

    // Starts `program` with `arguments` (argv[1] on), its standard output to
    // the file `out` and its standard error to `err` (both made anew). Its
    // number (from 0, in the order started), or -1 with `error` saying why.
    int start(const std::string& program, const std::vector<std::string>& arguments, const std::string& out,
              const std::string& err, std::string* error);

    struct Ended {
        int number = -1;
        int status = 0;  // its exit status
        int signal = 0;  // > 0: it was ended by this signal (POSIX) and has no exit status
    };
    // Waits for one of the processes still running to end; number -1 when none runs.
    Ended wait();

    int running() const { return static_cast<int>(running_.size()); }
    // At most this many run at once (what the system can wait on).
    static int mostAtOnce();

private:
    struct Child {
        int number;
        void* handle;  // the process (Windows), or its id (POSIX)
    };
    std::vector<Child> running_;
    int started_ = 0;
};

}  // namespace orvane_sim

#endif  // ORVANE_SIM_PROCESSES_H
