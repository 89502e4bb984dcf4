// The list of every file of lanternfall's data tree.
#include "shows/lanternfall/data_manifest.h"

namespace driftmark {

namespace lanternfall {

std::vector<std::string> DataFiles() {
    std::vector<std::string> files = {content::kScriptFile, content::kTerminalFontFile, content::kArialFontFile,
                                      content::kTextFontFile, kTerrainModel, kShrineModel, kRibbonsModel,
                                      kHarbourPath, kRibbonsPath, kLanternTexture, kWaterTexture};
    for (const std::string& face : content::SkyFaceFiles(kNightSky.base)) files.push_back(face);
    files.push_back(kMusicFile);
    return files;
}

}  // namespace lanternfall

}  // namespace driftmark
