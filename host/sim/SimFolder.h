// The simulator's folder the plug-in is given: a temporary one made for the
// run and removed after it, or one the user names. The plug-in is installed
// in it as X-Plane has plug-ins: a copy of the given .xpl in a folder of
// Resources/plugins/ (or of Aircraft/NAME/plugins/), with its setup file
// beside it. In a folder the user names, nothing that was there before the
// run is overwritten or deleted: an author's own Orvane.ini is read as it
// is, and replaced only when asked, after a copy is saved beside it; an .xpl
// already at the install place is used only if it has the given file's bytes.
#ifndef ORVANE_SIM_SIMFOLDER_H
#define ORVANE_SIM_SIMFOLDER_H

#include <string>
#include <vector>

namespace orvane_sim {

// Where the plug-in goes, as X-Plane looks for it.
enum class PluginLayout {
    X64,   // FOLDER/<platform>_x64/FOLDER.xpl, the layout of X-Plane 11 and 12
    Fat64, // FOLDER/64/<platform>.xpl, the older fat layout
    Flat,  // FOLDER/<platform>.xpl
};

// "lin", "win" or "mac": the platform whose plug-ins this program loads
// unless told otherwise.
const char* hostPlatform();

struct Install {
    std::string folder = "Orvane";  // the plug-in's folder name
    std::string aircraft;           // empty: a global plug-in in Resources/plugins
    PluginLayout layout = PluginLayout::X64;
    // Whose X-Plane the simulator folder is read as: the <platform> of the
    // layouts ("mac" on Linux: the Mac plug-ins, through the Mach-O loader).
    std::string platform = hostPlatform();
};

// The platforms whose plug-ins this program can run: its own, and on Linux
// the Mac's.
bool runsPlatform(const std::string& platform);

// "x64", "64", "flat": false for any other word.
bool parsePluginLayout(const std::string& word, PluginLayout* layout);

class SimFolder {
public:
    // given empty: a new temporary folder. replaceIni: an Orvane.ini that is
    // already in the given folder may be replaced (it is saved as Orvane.ini.bak).
    SimFolder(const std::string& given, bool replaceIni, const Install& install = Install());
    ~SimFolder();
    SimFolder(const SimFolder&) = delete;
    SimFolder& operator=(const SimFolder&) = delete;

    // Whether several runs may use the folder `given` at once: none of them
    // makes a folder there or writes a setup file, which the others would
    // see. So when they install no plug-in (installsPlugins false), the
    // plug-in's folder is there and so is the author's setup file (which
    // a run only reads).
    static bool mayBeShared(const std::string& given, const Install& install, bool installsPlugins);

    // false when the folder could not be made; error() says which and why.
    bool ok() const { return ok_; }
    const std::string& error() const { return error_; }
    // The folder as XPLMGetSystemPath gives it: native separators, one at the end.
    const std::string& systemPath() const { return systemPath_; }
    // The plug-in's folder, its setup file and its installed .xpl, with
    // native separators.
    std::string pluginFolderPath() const;
    std::string setupFilePath() const;
    std::string pluginPath() const;
    // The installed .xpl relative to the simulator folder with '/', the
    // platform written <platform>: the same text on every platform.
    std::string pluginDescription() const;
    // The same for a plug-in installed elsewhere than the setup file's.
    std::string pluginFolderPath(const Install& install) const;
    std::string pluginPath(const Install& install) const;
    std::string pluginDescription(const Install& install) const;
    // A path below this folder relative to it, with '/', the platform's
    // name written <platform>; any other path as it is.
    std::string describe(const std::string& nativePath) const;
    // "lin", "win" or "mac": the platform the folder is read as (Install).
    const std::string& platform() const { return install_.platform; }
    // An Orvane.ini that was in the given folder before the run.
    bool hasAuthorsSetupFile() const { return authorsFile_; }
    // A folder (native path) this run made in the given folder.
    bool madeThisRun(const std::string& folder) const;
    // Whether writing or removing the setup file would touch the author's
    // file without leave; the message names the file and what to do.
    bool mayChangeSetupFile(std::string* error) const;

    bool writeSetupFile(const std::string& bytes, std::string* error);
    bool removeSetupFile(std::string* error);

    // Copies the .xpl to its place (pluginPath()), or finds the same bytes
    // already there. A copy this run made goes when the folder does.
    bool installPlugin(const std::string& source, std::string* error);
    // The same at `install`'s place, making its folders (which go too).
    bool installPlugin(const std::string& source, const Install& install, std::string* error);

    // A path below this folder, in a log line, as a transcript shows it:
    // relative to the folder, with '/'.
    std::string relativeInText(const std::string& text) const;

private:
    bool saveAuthorsFile(std::string* error);
    std::string relative(const std::string& nativePath) const;

    std::string root_;        // native path, no separator at the end
    std::string systemPath_;  // root_ plus a separator
    std::string error_;
    Install install_;
    bool temporary_ = false;
    bool ok_ = false;
    bool replaceIni_ = false;
    bool authorsFile_ = false;   // there before the run
    bool authorsSaved_ = false;  // moved to Orvane.ini.bak by this run
    std::vector<std::string> installed_;    // the .xpl files copied by this run
    std::vector<std::string> madeFolders_;  // made by this run, outermost first
    bool makeFolders(const Install& install, std::string* error);
};

}  // namespace orvane_sim

#endif  // ORVANE_SIM_SIMFOLDER_H
