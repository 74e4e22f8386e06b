// The simulator's folder the plug-in is given: a temporary one made for the
// run and removed after it, or one the user names. In a folder the user
// names, nothing that was there before the run is overwritten or deleted:
// an author's own Resources/plugins/Orvane/Orvane.ini is read as it is, and
// replaced only when asked, after a copy is saved beside it.
#ifndef ORVANE_SIM_SIMFOLDER_H
#define ORVANE_SIM_SIMFOLDER_H

#include <string>

namespace orvane_sim {

class SimFolder {
public:
    // given empty: a new temporary folder. replaceIni: an Orvane.ini that is
    // already in the given folder may be replaced (it is saved as Orvane.ini.bak).
    SimFolder(const std::string& given, bool replaceIni);
    ~SimFolder();
    SimFolder(const SimFolder&) = delete;
    SimFolder& operator=(const SimFolder&) = delete;

    // false when the folder could not be made; error() says which and why.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    // The folder as XPLMGetSystemPath gives it: native separators, one at the end.
    const std::string& systemPath() const { return systemPath_; }
    // Resources/plugins/Orvane/Orvane.ini in it, with native separators.
    std::string setupFilePath() const;
    // An Orvane.ini that was in the given folder before the run.
    bool hasAuthorsSetupFile() const { return authorsFile_; }
    // Whether writing or removing the setup file would touch the author's
    // file without leave; the message names the file and what to do.
    bool mayChangeSetupFile(std::string* error) const;

    bool writeSetupFile(const std::string& bytes, std::string* error);
    bool removeSetupFile(std::string* error);

private:
    bool saveAuthorsFile(std::string* error);

    std::string root_;        // native path, no separator at the end
    std::string systemPath_;  // root_ plus a separator
    std::string error_;
    bool temporary_ = false;
    bool ok_ = false;
    bool replaceIni_ = false;
    bool authorsFile_ = false;   // there before the run
    bool authorsSaved_ = false;  // moved to Orvane.ini.bak by this run
};

}  // namespace orvane_sim

#endif  // ORVANE_SIM_SIMFOLDER_H
