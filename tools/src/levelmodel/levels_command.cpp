// The "levels" command: build the level models into a data folder, or check them in a built archive.
#include "levels_command.h"

#include <chrono>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/archive_set.h"
#include "engine/platform/data_folders.h"
#include "engine/platform/posix_zip_archive.h"
#include "engine/render/material_def.h"
#include "engine/render/material_lib_hooks.h"
#include "engine/scene/model_table.h"
#include "game/battle/hex_map.h"
#include "game/battle/hex_coord.h"
#include "game/battle/hex_map_file.h"
#include "game/battle/hex_map_source.h"
#include "game/battle/hex_tile.h"
#include "level_checks.h"
#include "level_writer.h"

namespace tools {
namespace {

// Reads a whole file as bytes; false when it cannot open or the stream goes bad, while an empty
// file succeeds with an empty vector.
bool ReadFile(const std::string& path, std::vector<std::uint8_t>& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// The engine tables the model writer and the container reader fill, for the life of the command.
class ModelTables {
public:
    // Sets up the material library, then the model table; the destructor frees them in reverse
    // order, so the tables live exactly as long as this object, and copying is deleted so they are
    // never freed twice.
    explicit ModelTables(engine::MaterialTextureSource* textures = nullptr) {
        engine::GetMaterialLib().Init(4096, textures);
        engine::ModelTable::Init(1024);
    }
    ~ModelTables() {
        engine::ModelTable::Free();
        engine::GetMaterialLib().Free();
    }
    ModelTables(const ModelTables&) = delete;
    ModelTables& operator=(const ModelTables&) = delete;
};

// Palette and landmarks are read and parsed first, so bad input stops the command before anything
// is written; then the shared assets, then each level in turn. The first failure returns 1 and
// leaves the levels already written in place.
int Build(const std::string& data, const std::string& palettePath, const std::string& landmarksPath,
          const std::vector<std::string>& folders) {
    std::vector<std::uint8_t> paletteBytes;
    levelmodel::Palette palette;
    std::string error;
    if (!ReadFile(palettePath, paletteBytes) ||
        !levelmodel::ParsePalette(std::string(paletteBytes.begin(), paletteBytes.end()), palette, error)) {
        // A read failure leaves error empty and prints "cannot read"; a parse failure prints the
        // parser's message.
        std::cerr << "levels: " << palettePath << ": " << (error.empty() ? "cannot read" : error) << "\n";
        return 1;
    }
    std::vector<std::pair<std::string, levelmodel::Landmark>> landmarks;
    if (!landmarksPath.empty()) {
        std::vector<std::uint8_t> bytes;
        if (!ReadFile(landmarksPath, bytes) ||
            !levelmodel::ParseLandmarks(std::string(bytes.begin(), bytes.end()), landmarks, error)) {
            std::cerr << "levels: " << landmarksPath << ": " << (error.empty() ? "cannot read" : error) << "\n";
            return 1;
        }
    }
    // The tables must exist before WriteCommonAssets and last through every WriteLevel, since the
    // model writer fills them.
    ModelTables tables;
    if (!levelmodel::WriteCommonAssets(data, palette, error)) {
        std::cerr << "levels: " << error << "\n";
        return 1;
    }
    for (const std::string& folder : folders) {
        game::HexMap map;
        // The loader's paths are read relative to the data folder, joined as "<data>/<path>".
        if (!game::LoadHexMap(map, folder, [&data](const std::string& path, std::vector<std::uint8_t>& out) {
                return ReadFile(data + "/" + path, out);
            })) {
            std::cerr << "levels: " << folder << ": the map file does not load\n";
            return 1;
        }
        std::vector<levelmodel::Landmark> own;
        // Landmarks are matched by folder name as written, so "A/B" and "A/B/" differ; each must
        // stand on a tile CarriesLandmark accepts, or the whole command stops.
        for (const auto& [landmarkFolder, landmark] : landmarks) {
            if (landmarkFolder != folder) continue;
            if (!levelmodel::CarriesLandmark(map.GetTile(landmark.hex))) {
                std::cerr << "levels: " << landmarksPath << ": " << folder << " " << game::FormatHexLabel(landmark.hex)
                          << ": a landmark stands only on an obstacle off the roads\n";
                return 1;
            }
            own.push_back(landmark);
        }
        if (!levelmodel::WriteLevel(data, folder, map, palette, error, own)) {
            std::cerr << "levels: " << error << "\n";
            return 1;
        }
    }
    return 0;
}

// Mounts the archive as the active set for the checks and clears it afterwards; returns 1 when any
// level shows a fault.
int Check(const std::string& archivePath, const std::vector<std::string>& folders) {
    auto archive = std::make_unique<engine::PosixZipArchive>();
    // Open returns 1 on success; any other value stops the check before anything is mounted.
    if (archive->Open(archivePath) != 1) {
        std::cerr << "levels: cannot open " << archivePath << "\n";
        return 1;
    }
    engine::ArchiveSet mounted;
    mounted.Mount(std::move(archive), "MainWad");
    engine::SetActiveArchiveSet(&mounted);
    engine::SetBaseFolderNarrow("/nonexistent/levels");
    int faults = 0;
    {
        // The inner scope ends the tables before the texture source they were given, and both
        // before the archive set is cleared below, so the library is freed while its source and
        // the archive still exist.
        levelmodel::DecodingTextureSource textures;
        ModelTables tables(&textures);
        for (const std::string& folder : folders) {
            levelmodel::LevelCheckCounts counts;
            const std::vector<levelmodel::LevelFault> found = levelmodel::CheckLevelFolder(folder, &counts);
            std::cout << folder << ": " << counts.triangles << " triangles, " << counts.picks << " picks, "
                      << counts.clicks << " clicks, lines of sight " << counts.clearLines << " open, "
                      << counts.wallLines << " past walls, " << counts.heightLines << " past heights\n";
            for (const levelmodel::LevelFault& fault : found) {
                // A fault with no place prints as "<folder>/Map: <message>".
                std::cout << folder << "/Map" << (fault.where.empty() ? "" : ", " + fault.where) << ": "
                          << fault.message << "\n";
                ++faults;
            }
        }
    }
    engine::SetActiveArchiveSet(nullptr);
    std::cout << folders.size() << " levels checked, " << faults << " faults\n";
    return faults == 0 ? 0 : 1;
}

}  // namespace

// The arguments after the verb go to rest; "build" needs the data folder and palette, and
// "--landmarks <list>" is taken only right after them; e.g. "levels build D p.txt --landmarks
// l.txt L1 L2" builds L1 and L2 with l.txt. Anything else prints the usage and returns 2.
int RunLevelsCommand(int argc, char** argv) {
    const std::string verb = argc > 1 ? argv[1] : "";
    std::vector<std::string> rest;
    for (int i = 2; i < argc; ++i) rest.emplace_back(argv[i]);
    if (verb == "build" && rest.size() >= 2) {
        const std::string data = rest[0], palette = rest[1];
        std::string landmarks;
        auto first = rest.begin() + 2;
        // The comma operator sets the list path and moves the start of the folders past the option
        // pair.
        if (rest.size() >= 4 && rest[2] == "--landmarks") landmarks = rest[3], first += 2;
        return Build(data, palette, landmarks, std::vector<std::string>(first, rest.end()));
    }
    if (verb == "check" && !rest.empty()) {
        // A check with no folders still opens the archive and reports 0 levels checked.
        return Check(rest[0], std::vector<std::string>(rest.begin() + 1, rest.end()));
    }
    std::cerr << "usage: levels build <data folder> <palette.txt> [--landmarks <list>] <level folder>...\n"
                 "       levels check <archive> <level folder>...\n";
    return 2;
}

}  // namespace tools
