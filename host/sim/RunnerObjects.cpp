// The objects the preview reads: those the user's aircraft attaches (its
// .acf, in a simulator folder the user named), then each --obj file; and
// where their pictures go.
#include <filesystem>

#include "AcfObjects.h"
#include "Files.h"
#include "Format.h"
#include "ScenarioRunner.h"

namespace orvane_sim {

bool ScenarioRunner::startPreview(std::string* error) {
    std::vector<orvane_obj::ObjectSource> sources;
    const std::string acf = session_.aircraftFile();
    const bool wanted = !options().picturesFolder.empty();
    if (!options().simFolder.empty() && !acf.empty()) {
        const std::string named = session_.folder().describe(acf);
        std::string bytes, why;
        if (!readUserFile(acf, &bytes, &why, orvane_obj::kMaxAcfBytes, "aircraft file")) {
            if (wanted) say("aircraft " + named + " " + why + ": no objects of its are read");
        } else {
            const orvane_obj::AcfObjects found = orvane_obj::readAcfObjects(bytes);
            if (!found.ok && wanted) say("aircraft " + named + " " + found.error + ": no objects of its are read");
            if (found.ok && found.objects.empty() && wanted) say("aircraft " + named + " attaches no objects");
            const std::filesystem::path objects = std::filesystem::path(acf).parent_path() / "objects";
            for (const orvane_obj::AttachedObject& a : found.objects) {
                orvane_obj::ObjectSource s;
                s.path = (objects / std::filesystem::path(a.file).make_preferred()).string();
                s.name = session_.folder().describe(s.path);
                for (int c = 0; c < 3; ++c) s.offset[c] = a.offsetFeet[c] * orvane_obj::kMetresPerFoot;
                s.psi = a.psi;
                s.theta = a.theta;
                s.phi = a.phi;
                if (a.part >= 0)
                    s.note = "rides on part " + orvane_host::formatInteger(a.part) +
                             " of the aircraft (a gear leg, a control surface), drawn where the .acf places it";
                sources.push_back(s);
            }
        }
    }
    for (const std::string& path : options().objPaths) {
        orvane_obj::ObjectSource s;
        s.path = path;
        s.name = path;
        sources.push_back(s);
    }
    const auto readFile = [](const std::string& path, std::size_t limit, std::string* bytes, std::string* why) {
        return readUserFile(path, bytes, why, limit, "aircraft object");
    };
    // The aircraft's own objects are drawn also unasked, in a folder of the
    // current one.
    std::string pictures = options().picturesFolder;
    if (pictures.empty() && sources.size() > options().objPaths.size()) {
        pictures = kDefaultPicturesFolder;
        say(std::string("pictures: ") + kDefaultPicturesFolder + ", as no --pictures names a folder");
    }
    return preview_.start(sources, readFile, pictures, error);
}

}  // namespace orvane_sim
