// The files of the level models, written through the project's one material encoder, the model builder
// and the container writer.
#include "level_writer.h"

#include <filesystem>
#include <fstream>

#include "cnt_writer.h"
#include "game/battle/hex_map.h"
#include "level_mesh.h"
#include "mdl_builder.h"
#include "mtlwrite/material_text.h"
#include "files/replace_file.h"

namespace levelmodel {
namespace {

// Prefixes of the data-relative names every level shares; names built from them carry no
// extension, and each writer adds ".png", ".MTL" or ".MDL" itself.
const char kCommon[] = "Levels/Common/";
const char kScenery[] = "Levels/Scenery/";

// Every file goes through the one replacing writer, so a failure returns false with its message
// left in error.
bool WriteBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes, std::string& error) {
    return tools::WriteFileReplacing(path.string(), bytes, error, true);
}

// The model and container writers ask this whether a material exists, and it answers by looking
// for "<name>.MTL" under the data folder. So materials must be on disk before the models that name
// them, which is why both WriteCommonAssets and WriteLevel write materials first. The folder is
// captured by value, so the check outlives the argument.
mdlbuild::MaterialCheck CheckIn(const std::string& dataFolder) {
    return [dataFolder](const std::string& name) {
        return std::filesystem::exists(std::filesystem::path(dataFolder) / (name + ".MTL"));
    };
}

// Splits 0xRRGGBB into four floats in 0..1; e.g. 0x808080 gives 128/255 ≈ 0.502 in each channel,
// with alpha 1 unless one is given.
void SetColour(float out[4], std::uint32_t rgb, float alpha = 1.0f) {
    out[0] = static_cast<float>((rgb >> 16) & 0xFF) / 255.0f;
    out[1] = static_cast<float>((rgb >> 8) & 0xFF) / 255.0f;
    out[2] = static_cast<float>(rgb & 0xFF) / 255.0f;
    out[3] = alpha;
}

// A key missing from the palette falls back to mid grey instead of failing, so a short palette
// still yields every material.
std::uint32_t PaletteColour(const Palette& palette, const char* name) {
    const auto found = palette.find(name);
    return found != palette.end() ? found->second : 0x808080u;
}

// A terrain material: the first texture over the second where its alpha (read across the map) allows,
// modulated by the shading texture on the second coordinate set.
tools::MaterialDescription Terrain(const std::string& first, const std::string& second, const std::string& shade,
                                   std::uint32_t fallback) {
    tools::MaterialDescription d;
    d.code = "DRUVLAND";
    d.lighting = 1;
    // Both textures are common ones, so across levels only the shading texture in slot 3 differs;
    // slot 2 stays empty.
    d.textures[0] = kCommon + first;
    d.textures[1] = kCommon + second;
    d.textures[3] = shade;
    SetColour(d.colours[0], fallback);
    return d;
}

// The material of one surface of a level (or of every level, for the shared ones).
tools::MaterialDescription SurfaceDescription(Surface surface, bool snow, const std::string& shade,
                                              const Palette& palette) {
    // Cliff and wall ignore the shade argument and shade with this common white texture instead.
    const std::string white = std::string(kCommon) + "White";
    // Each case picks its pair of common textures, swapping in snow ones where snow is set, and
    // its fallback colour by palette key; e.g. kLand on snow is Snow over SnowDirt with the "land"
    // colour.
    switch (surface) {
        case Surface::kLand:
            return Terrain(snow ? "Snow" : "Grass", snow ? "SnowDirt" : "Dirt", shade, PaletteColour(palette, "land"));
        case Surface::kForest:
            return Terrain(snow ? "Snow" : "Forest", "Dirt", shade, PaletteColour(palette, "tree"));
        case Surface::kShore:
            return Terrain("Sand", snow ? "SnowDirt" : "Dirt", shade, PaletteColour(palette, "shore"));
        case Surface::kRoad:
            return Terrain("Road", "Dirt", shade, PaletteColour(palette, "road"));
        case Surface::kFordBed:
            return Terrain("Pebbles", "Sand", shade, PaletteColour(palette, "ford"));
        case Surface::kHill:
            return Terrain(snow ? "Snow" : "Heath", snow ? "SnowDirt" : "Dirt", shade, PaletteColour(palette, "hill"));
        case Surface::kRock:
            return Terrain("Rock", "Rock", shade, PaletteColour(palette, "blocked"));
        case Surface::kCliff:
            return Terrain(snow ? "SnowDirt" : "Dirt", "Rock", white, PaletteColour(palette, "hill"));
        case Surface::kWall:
            return Terrain("Stone", "Stone", white, PaletteColour(palette, "wall"));
        case Surface::kWater:
        case Surface::kShallows: {
            // The shallows of a ford: paler than the river, with quicker, finer ripples.
            const bool shallow = surface == Surface::kShallows;
            tools::MaterialDescription d;
            d.code = "DRUVWATA";
            d.lighting = 2;
            d.textures[0] = std::string(kCommon) + "WaveNoise";
            d.textures[3] = shade;
            // The ford film takes the palette's "ford" colour, the same key as the ford bed, while
            // deep water takes "water".
            SetColour(d.colours[0], PaletteColour(palette, shallow ? "ford" : "water"));
            // Time (set when drawn), wave speeds along x and y, and the repeat of the waves.
            d.colours[1][0] = 0.0f;
            d.colours[1][1] = shallow ? 0.08f : 0.05f;
            d.colours[1][2] = shallow ? 0.05f : 0.03f;
            d.colours[1][3] = shallow ? 2.0f : 1.0f;
            return d;
        }
    }
    // Reached only by a value outside the enum, which gets an empty description.
    return {};
}

bool WriteMaterial(const std::string& dataFolder, const std::string& name, const tools::MaterialDescription& d,
                   std::string& error) {
    // The material file is "<name>.MTL" under the data folder, the very path CheckIn looks for.
    return WriteBytes(std::filesystem::path(dataFolder) / (name + ".MTL"), tools::EncodeMaterial(d), error);
}

// The kind is the node name up to its first '/': "Tree1/Tree1" gives "Tree1"; a name without '/'
// is kept whole, since find gives npos and substr then takes the whole string.
std::string SceneryKind(const std::string& nodeName) { return nodeName.substr(0, nodeName.find('/')); }

// Builds the scenery model only to count its triangles; a kind SceneryMesh does not build counts
// as zero.
int SceneryTriangles(const std::string& kind) {
    mdlbuild::AuthorMesh mesh;
    return SceneryMesh(kind, mesh) ? static_cast<int>(mesh.triangles.size()) : 0;
}

}  // namespace

// Only the level's own surface materials are listed, with snow false, because by SurfaceMaterial's
// description a level's own material name has no snow form.
std::vector<std::string> LevelFiles(const std::string& folder) {
    std::vector<std::string> files = {folder + "/Map.CNT", folder + "/Terrain.MDL", folder + "/Features.MDL",
                                      folder + "/Shade.png"};
    for (Surface s : kAllSurfaces) {
        if (IsLevelSurface(s)) files.push_back(SurfaceMaterial(folder, s, false) + ".MTL");
    }
    return files;
}

// Each shared surface is listed twice, plain and snow, as WriteCommonAssets writes both; scenery
// paths come from SceneryNames by kind, so two names of one kind list the same model twice.
std::vector<std::string> CommonFiles() {
    std::vector<std::string> files;
    for (const std::string& title : CommonTextureTitles()) files.push_back(kCommon + title + ".png");
    for (Surface s : kAllSurfaces) {
        if (IsLevelSurface(s)) continue;
        files.push_back(SurfaceMaterial("", s, false) + ".MTL");
        files.push_back(SurfaceMaterial("", s, true) + ".MTL");
    }
    files.push_back(std::string(kCommon) + "Scenery.MTL");
    files.push_back(std::string(kCommon) + "SnowScenery.MTL");
    for (const std::string& name : SceneryNames()) files.push_back(kScenery + SceneryKind(name) + ".MDL");
    return files;
}

// Order matters: textures, then materials, then scenery models, since the model writer checks each
// material name against files already in the data folder. The first failure returns at once and
// the files written before it stay.
bool WriteCommonAssets(const std::string& dataFolder, const Palette& palette, std::string& error) {
    std::map<std::string, Picture> textures;
    if (!CommonTextures(palette, textures, error)) return false;
    for (const auto& [title, picture] : textures) {
        if (!WriteBytes(std::filesystem::path(dataFolder) / (kCommon + title + ".png"), EncodePicture(picture),
                        error)) {
            return false;
        }
    }
    for (Surface s : kAllSurfaces) {
        if (IsLevelSurface(s)) continue;
        // Each shared surface gets a plain and a snow material; the empty shade string is what
        // lands in slot 3 for the surfaces that use the argument.
        for (bool snow : {false, true}) {
            if (!WriteMaterial(dataFolder, SurfaceMaterial("", s, snow), SurfaceDescription(s, snow, "", palette),
                               error)) {
                return false;
            }
        }
    }
    // Two scenery materials, plain and snow; WriteLevel picks one per level by its snow flag.
    for (bool snow : {false, true}) {
        tools::MaterialDescription d;
        d.code = "TEXTURE";
        d.lighting = 1;
        d.textures[0] = std::string(kCommon) + (snow ? "SnowScenery" : "Scenery");
        if (!WriteMaterial(dataFolder, std::string(kCommon) + (snow ? "SnowScenery" : "Scenery"), d, error))
            return false;
    }
    const mdlbuild::MaterialCheck check = CheckIn(dataFolder);
    for (const std::string& name : SceneryNames()) {
        const std::string kind = SceneryKind(name);
        mdlbuild::AuthorMesh mesh;
        SceneryMesh(kind, mesh);
        const std::filesystem::path path = std::filesystem::path(dataFolder) / (kScenery + kind + ".MDL");
        // The error code is dropped, so a folder that cannot be made is reported by the model
        // write below.
        std::error_code ignored;
        std::filesystem::create_directories(path.parent_path(), ignored);
        if (!mdlbuild::WriteModelFile(mesh, check, path.string(), error)) {
            // The kind is put in front so the message tells which model failed.
            error = kind + ": " + error;
            return false;
        }
    }
    return true;
}

bool WriteLevel(const std::string& dataFolder, const std::string& folder, game::HexMap& map, const Palette& palette,
                std::string& error, const std::vector<Landmark>& landmarks) {
    LevelMesh level;
    BuildLevelMesh(map, folder, level, landmarks);
    // The budget counts terrain, features and every placed scenery model, each placement building
    // its model again; e.g. 30,000 ground triangles plus 80 trees of 150 gives 42,000, and the
    // level is refused before any of its files is written.
    int triangles = static_cast<int>(level.terrain.triangles.size() + level.features.triangles.size());
    for (const SceneryPlacement& p : level.scenery) triangles += SceneryTriangles(SceneryKind(p.name));
    if (triangles > kMaxLevelTriangles) {
        error = folder + ": " + std::to_string(triangles) + " triangles, over " + std::to_string(kMaxLevelTriangles);
        return false;
    }

    // Weather type 3 is taken as snow; it picks the snow variants of the level materials and of
    // the scenery material.
    const bool snow = map.GetWeatherType() == 3;
    const std::string shade = folder + "/Shade";
    // The map texture is written before the level materials that name it as their shade.
    if (!WriteBytes(std::filesystem::path(dataFolder) / (shade + ".png"), EncodePicture(LevelShade(map)), error)) {
        return false;
    }
    // Only the level's own surfaces are written here; the shared ones come from WriteCommonAssets,
    // which must already have run into this data folder.
    for (Surface s : kAllSurfaces) {
        if (!IsLevelSurface(s)) continue;
        if (!WriteMaterial(dataFolder, SurfaceMaterial(folder, s, snow), SurfaceDescription(s, snow, shade, palette),
                           error)) {
            return false;
        }
    }
    const mdlbuild::MaterialCheck check = CheckIn(dataFolder);
    const std::string terrain = folder + "/Terrain";
    const std::string features = folder + "/Features";
    // Terrain.MDL, then Features.MDL; the features model is written even when empty, though the
    // container below then leaves out its node.
    for (const auto& [name, mesh] : {std::pair{&terrain, &level.terrain}, std::pair{&features, &level.features}}) {
        if (!mdlbuild::WriteModelFile(*mesh, check, (std::filesystem::path(dataFolder) / (*name + ".MDL")).string(),
                                      error)) {
            error = *name + ": " + error;
            return false;
        }
    }

    // Node order and depth make the container's tree: the root at depth -1, Terrain and MapTopTree
    // at the default depth, then the features and each scenery node at depth 1, which by the mesh
    // header hangs them under MapTopTree, the node just before them.
    std::vector<cntbuild::AuthorNode> nodes;
    cntbuild::AuthorNode root;
    root.depth = -1;
    nodes.push_back(root);
    cntbuild::AuthorNode ground;
    ground.name = "Terrain";
    ground.type = 1;
    ground.mesh = terrain;
    nodes.push_back(ground);
    cntbuild::AuthorNode top;
    top.name = "MapTopTree";
    nodes.push_back(top);
    if (!level.features.triangles.empty()) {
        cntbuild::AuthorNode standing;
        standing.name = "Features";
        standing.type = 1;
        standing.depth = 1;
        standing.mesh = features;
        nodes.push_back(standing);
    }
    const std::string sceneryMaterial = std::string(kCommon) + (snow ? "SnowScenery" : "Scenery");
    for (const SceneryPlacement& p : level.scenery) {
        cntbuild::AuthorNode node;
        node.name = p.name;
        node.type = 1;
        node.depth = 1;
        node.mesh = kScenery + SceneryKind(p.name);
        node.material = sceneryMaterial;
        // The rotation fills the matrix first and row 3 then takes the position, so the model is
        // turned by yaw degrees about Y and then placed.
        node.local.InitRotationY(p.yaw);
        node.local.m[3][0] = p.position.x;
        node.local.m[3][1] = p.position.y;
        node.local.m[3][2] = p.position.z;
        nodes.push_back(node);
    }
    if (!cntbuild::WriteContainer(dataFolder, folder + "/Map", nodes, {}, check, error)) {
        // The container's error is prefixed with its data-relative name, "<folder>/Map".
        error = folder + "/Map: " + error;
        return false;
    }
    return true;
}

}  // namespace levelmodel
