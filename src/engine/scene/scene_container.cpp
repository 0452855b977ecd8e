// The scene-container reader: wrapper, magic and version, then the node records with their version-gated
// fields and type payloads, then the tree linked by depth.
#include "engine/scene/scene_container.h"

#include <new>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/byte_cursor.h"
#include "engine/core/little_endian.h"
#include "engine/core/matrix.h"
#include "engine/platform/data_files.h"
#include "engine/platform/path_parts.h"
#include "engine/scene/particle_emitter.h"
#include "engine/scene/scene_node.h"
#include "engine/scene/spline.h"

namespace engine {
namespace {

// A frame matrix is stored as twelve floats, so a frame count is checked against the bytes left at
// 48 bytes each before any matrix is allocated.
constexpr std::size_t kMatrixBytes = 48;
// A spline knot is three floats; the knot count is bounded by the bytes left divided by this
// before any knot is inserted.
constexpr std::size_t kKnotBytes = 12;

// One node as read, with its depth kept until LinkTree turns the depths into parent links.
struct Record {
    SceneNode* node = nullptr;
    int depth = 0;
};

// Reads one container in a single forward pass. records_ owns every node made until Read succeeds
// and clears it, so any early false or null return leaves the destructor to free them.
class ContainerReader {
public:
    ContainerReader(const std::uint8_t* data, std::size_t size, const char* path,
                    const SceneContainerServices& services)
        : cursor_(data, size), services_(services), path_(path != nullptr ? path : "") {
        WideString drive;
        // The second place models and materials are looked for is the container's drive and folder
        // joined; an empty path leaves it empty, and Resolve and ResolveModel then try the name
        // alone.
        SplitPath(path_, &drive, &folder_, nullptr, nullptr);
        folder_ = WideString(drive, folder_);
    }
    // A refused file frees every node made. A record's parent is always an earlier record, so freeing from
    // the back takes each child out of its parent before the parent goes.
    ~ContainerReader() {
        for (auto r = records_.rbegin(); r != records_.rend(); ++r) r->node->Destroy();
    }

    SceneNode* Read();
    // Mesh models that loaded in neither place.
    int ModelsNotLoaded() const { return modelsNotLoaded_; }

private:
    bool ReadHeader(int& count);
    bool ReadRecord(bool first);
    bool ReadNodeFields(SceneNode& node);
    bool ReadPayload(SceneNode& node, int type);
    bool ReadEmitter(SceneNode& node);
    bool ReadSpline(SceneNode& node);
    bool LinkTree();
    // The handle from the loader, tried with the name as given and then with the container's folder before it.
    int Resolve(const std::function<int(const char*)>& load, const WideString& name) const;
    // The same for a mesh model; one that loads in neither place is counted and named in one line.
    int ResolveModel(const WideString& name);

    // Little-endian reads that return false once fewer bytes remain than they need; every caller
    // passes that up, so the whole file is refused.
    bool U32(std::uint32_t& out) {
        std::uint8_t b[4];
        if (!cursor_.ReadBytes(b, 4)) return false;
        out = LoadU32(b);
        return true;
    }
    bool I32(std::int32_t& out) {
        std::uint32_t v = 0;
        if (!U32(v)) return false;
        out = static_cast<std::int32_t>(v);
        return true;
    }
    // Sign-extends the 16-bit word, so 0xFFFF reads as -1, which is how the root's depth is
    // stored.
    bool S16(int& out) {
        std::uint16_t v = 0;
        if (!ReadU16(cursor_, v)) return false;
        out = static_cast<std::int16_t>(v);
        return true;
    }
    bool F32(float& out) { return ReadFloat(cursor_, out); }
    bool Floats(float* out, int n) {
        for (int i = 0; i < n; ++i) {
            if (!F32(out[i])) return false;
        }
        return true;
    }

    ByteCursor cursor_;
    const SceneContainerServices& services_;
    WideString path_;
    WideString folder_;
    // Stays 0 when the file has no magic word, and every version-gated field is then read as in
    // version 0.
    int version_ = 0;
    std::vector<Record> records_;
    int modelsNotLoaded_ = 0;
};

int ContainerReader::Resolve(const std::function<int(const char*)>& load, const WideString& name) const {
    if (!load || name.IsEmpty()) return 0;
    int handle = load(name.GetNarrow());
    // The folder is tried only when the name as given yields no handle.
    if (handle == 0 && !folder_.IsEmpty()) handle = load(WideString(folder_, name).GetNarrow());
    return handle;
}

int ContainerReader::ResolveModel(const WideString& name) {
    if (!services_.loadModel || name.IsEmpty()) return 0;
    std::string why;
    int handle = services_.loadModel(name.GetNarrow(), &why);
    // Starts as the name the container gives and changes only when the second place's reason is
    // kept below.
    WideString named(name);
    if (handle == 0 && !folder_.IsEmpty()) {
        const WideString inFolder(folder_, name);
        std::string whyInFolder;
        handle = services_.loadModel(inFolder.GetNarrow(), &whyInFolder);
        // The second place is named only when a file stood there; otherwise the name as the container has it.
        if (why == kNotInTheData && !whyInFolder.empty() && whyInFolder != kNotInTheData) {
            why = std::move(whyInFolder);
            named = inFolder;
        }
    }
    if (handle != 0) return handle;
    // Counted even when a unit box later stands in, which is what lets LoadCompleteSceneContainer
    // refuse a container with any missing model.
    ++modelsNotLoaded_;
    if (services_.say) {
        services_.say(std::string("tinmarch: the model \"") + named.GetNarrow() + ".MDL\" of " + path_.GetNarrow() +
                      " did not load: " + (why.empty() ? "no reason was given" : why));
    }
    return 0;
}

bool ContainerReader::ReadHeader(int& count) {
    const std::size_t size = cursor_.Size();
    // For example, a 116-byte file whose first word is 1 and second word is 100 loses its first 8
    // bytes; with any other second word it is read from byte 0.
    if (size >= 8) {
        const std::uint8_t* start = cursor_.Current();
        // The wrapper is only taken as one when its length word matches the file.
        if (LoadU32(start) == 1 && static_cast<std::uint64_t>(LoadU32(start + 4)) + 16 == size) cursor_.Skip(8);
    }
    // The magic word is optional; without it no version byte follows and the node count comes
    // next. A version above 18 refuses the file.
    if (cursor_.Remaining() >= 4 && LoadU32(cursor_.Current()) == kSceneContainerMagic) {
        cursor_.Skip(4);
        std::uint8_t version = 0;
        if (!ReadU8(cursor_, version) || version > kSceneContainerVersion) return false;
        version_ = version;
    }
    std::uint16_t nodes = 0;
    // The count is refused at 0 or above 2000, so after a full read records_ is never empty and
    // Read and LinkTree may take its front.
    if (!ReadU16(cursor_, nodes) || nodes == 0 || nodes > kMaxContainerNodes) return false;
    count = nodes;
    return true;
}

// Each record's fixed part: three short strings (name, mesh, material), the type, a 4x3 local
// matrix, the depth and the flags, then the version-gated fields and the type's payload.
bool ContainerReader::ReadRecord(bool first) {
    WideString name, mesh, material;
    int type = 0, depth = 0;
    Matrix44 local;
    std::uint32_t flags = 0;
    if (!ReadShortString(cursor_, name) || !ReadShortString(cursor_, mesh) || !ReadShortString(cursor_, material) ||
        !S16(type) || !ReadMatrix4x3(cursor_, local) || !S16(depth) || !U32(flags)) {
        return false;
    }
    // Depth -1 belongs to the root alone, and deeper than 15 would overflow the parent stack.
    if (depth < -1 || depth > kMaxContainerDepth || (depth == -1 && !first)) return false;
    // An unknown type builds a reserved node, but the raw type still goes to ReadPayload, whose
    // default case makes the node inactive.
    const bool known = type >= 0 && type <= static_cast<int>(kNodeReserved);
    SceneNode* node = SceneNode::Init(known ? static_cast<std::uint32_t>(type) : kNodeReserved, name.GetNarrow());
    if (node == nullptr) return false;
    // Pushed before the rest of the record is read, so a failure below still frees the node.
    records_.push_back({node, depth});
    node->SetLocalMatrix(local);
    node->SetFlags(flags);
    node->SetMaterial(Resolve(services_.loadMaterial, material));
    if (!ReadNodeFields(*node) || !ReadPayload(*node, type)) return false;
    if (type == kNodeMesh || type == kNodeAnimatedMesh) {
        int model = ResolveModel(mesh);
        // A mesh model that loaded nowhere gets a unit box named after it when the services make
        // one; with no box either, the node is kept but made inactive.
        if (model == 0 && !mesh.IsEmpty() && services_.makeUnitBox) model = services_.makeUnitBox(mesh.GetNarrow());
        node->SetPayload(model);
        if (model == 0) node->SetActive(false);
    }
    return true;
}

bool ContainerReader::ReadNodeFields(SceneNode& node) {
    // A version-0 record carries six bytes here that are skipped; versions 1 to 3 carry none of
    // these fields.
    if (version_ == 0) return cursor_.Skip(6);
    if (version_ >= 4) {
        std::uint8_t n = 0;
        // At most eight extra floats; the kind byte is present only when there is at least one.
        if (!ReadU8(cursor_, n) || n > 8) return false;
        if (n > 0) {
            auto extra = std::make_shared<NodeExtraData>();
            std::uint8_t kind = 0;
            if (!ReadU8(cursor_, kind) || !Floats(extra->values, n)) return false;
            extra->kind = kind;
            node.SetExtraData(std::move(extra));
        }
        std::uint16_t bone = 0;
        if (!ReadU16(cursor_, bone)) return false;
        node.SetAttachBone(bone);
    }
    if (version_ >= 11) {
        std::uint16_t m = 0;
        // Checked before the vector is made, so a large count in a short file is refused without a
        // large allocation.
        if (!ReadU16(cursor_, m) || m * kMatrixBytes > cursor_.Remaining()) return false;
        if (m > 0) {
            auto frames = std::make_shared<std::vector<Matrix44>>(m);
            for (Matrix44& frame : *frames) {
                if (!ReadMatrix4x3(cursor_, frame)) return false;
            }
            node.SetFrameMatrices(std::move(frames));
        }
    }
    if (version_ >= 13) {
        std::uint16_t r = 0;
        // The same bound at two bytes per remap entry.
        if (!ReadU16(cursor_, r) || r * std::size_t{2} > cursor_.Remaining()) return false;
        if (r > 0) {
            auto remap = std::make_shared<std::vector<std::uint16_t>>(r);
            for (std::uint16_t& entry : *remap) {
                if (!ReadU16(cursor_, entry)) return false;
            }
            node.SetFrameRemap(std::move(remap));
        }
    }
    return true;
}

bool ContainerReader::ReadPayload(SceneNode& node, int type) {
    switch (type) {
        case kNodeGroup:
        case kNodeMesh:
        case kNodeAnimatedMesh:
            return true;
        case kNodeSkipped:
            // The skipped length depends on the file's version; see ContainerSkippedBytes.
            return cursor_.Skip(ContainerSkippedBytes(version_));
        case kNodeEmitter:
            return ReadEmitter(node);
        case kNodeBox: {
            float v[6];
            if (!Floats(v, 6)) return false;
            node.GetBox()->Init({v[0], v[1], v[2]}, {v[3], v[4], v[5]});
            return true;
        }
        case kNodeSpline:
            return ReadSpline(node);
        default:
            // Types whose payload a container cannot carry.
            node.SetActive(false);
            return true;
    }
}

// The emitter fields in file order: from version 8 two 16-bit modes, then eight floats, the colour
// keys, the spin, mode and range values, and version-gated sprite, trail and rise values, then the
// material strings and sort byte.
bool ContainerReader::ReadEmitter(SceneNode& node) {
    ParticleEmitter* emitter = node.GetParticleEmitter();
    ParticleParams p;
    if (version_ >= 8) {
        int forward = 0, mode = 0;
        if (!S16(forward) || !S16(mode)) return false;
        emitter->SetPlayForward(forward);
        emitter->SetQuadListMode(mode);
    }
    float head[8];
    if (!Floats(head, 8) || !I32(p.colourKeyCount)) return false;
    p.quadSize = head[0], p.emissionDuration = head[1], p.particleLife = head[2], p.emissionRate = head[3];
    p.startSize = head[4], p.endSize = head[5], p.gravity = head[6], p.drag = head[7];
    // The count is bounded before the keys are read, so the loop below stays inside colourKeys.
    if (p.colourKeyCount < 0 || p.colourKeyCount > ParticleParams::kMaxColourKeys) return false;
    for (int i = 0; i < p.colourKeyCount; ++i) {
        if (!U32(p.colourKeys[i])) return false;
    }
    float ranges[7];
    if (!I32(p.spinMode) || !F32(p.spinMin) || !I32(p.positionMode) || !I32(p.directionMode) ||
        !I32(p.speedMode) || !I32(p.sizeMode) || !Floats(ranges, 7) || !I32(p.deleteWhenFinished)) {
        return false;
    }
    // Files before version 15 carry one spin value, used as both ends of the range until version
    // 15 reads its own maximum.
    p.spinMax = p.spinMin;
    p.positionRadiusMin = ranges[0], p.positionRadiusMax = ranges[1];
    p.coneAngleMin = ranges[2], p.coneAngleMax = ranges[3];
    p.speedMin = ranges[4], p.speedMax = ranges[5], p.extraValue = ranges[6];
    if (version_ >= 9) {
        if (!I32(p.spriteFrameCount) || !I32(p.spriteColumns)) return false;
        if (version_ >= 14) {
            if (!I32(p.spriteRows)) return false;
        } else if (p.spriteColumns > 0) {
            // Older files carry no row count: enough rows for the frames.
            const std::int64_t rows = (std::int64_t{p.spriteFrameCount} + p.spriteColumns - 1) / p.spriteColumns;
            // Ten frames in four columns give (10 + 3) / 4 = 3 rows; the 64-bit sum cannot
            // overflow, and a negative result becomes 0. Columns of 0 or less leave the row count
            // as it was.
            p.spriteRows = static_cast<std::int32_t>(rows < 0 ? 0 : rows);
        }
        if (!F32(p.spriteDuration) || !I32(p.spriteFrameMode)) return false;
    }
    if (version_ >= 15 && (!F32(p.spinMax) || !I32(p.quadKind) || !F32(p.trailLag) || !F32(p.trailValue))) {
        return false;
    }
    // Version 16 and later add a rise value followed by 12 bytes that are skipped.
    if (version_ >= 16 && (!F32(p.rise) || !cursor_.Skip(12))) return false;
    WideString material, discarded;
    std::uint8_t sort = 0;
    if (!ReadShortString(cursor_, material)) return false;
    // Before version 18 a string follows the material and another follows the sort byte; both are
    // read and dropped.
    if (version_ < 18 && !ReadShortString(cursor_, discarded)) return false;
    if (!ReadU8(cursor_, sort)) return false;
    if (version_ < 18 && !ReadShortString(cursor_, discarded)) return false;
    p.sortFlag = sort;
    p.material = Resolve(services_.loadMaterial, material);
    // Parameters the emitter refuses leave it drawing nothing; the file itself is sound.
    emitter->Setup(p);
    return true;
}

bool ContainerReader::ReadSpline(SceneNode& node) {
    std::uint32_t kind = 0, knots = 0;
    // Files before version 7 carry no tension, and 1 is used.
    float tension = 1.0f;
    if (!U32(kind) || !U32(knots)) return false;
    if (version_ >= 7 && !F32(tension)) return false;
    if (knots > cursor_.Remaining() / kKnotBytes) return false;
    Spline* spline = node.GetSpline();
    spline->kind = static_cast<int>(kind);
    spline->tension = tension;
    for (std::uint32_t i = 0; i < knots; ++i) {
        float v[3];
        // A knot the spline refuses refuses the whole file.
        if (!Floats(v, 3) || !spline->InsertKnot({v[0], v[1], v[2]})) return false;
    }
    return true;
}

// Turns the depth sequence into parent links with a stack of open ancestors. For depths -1, 0, 1,
// 0: record 1 goes under the root (stack [root]), record 2 under record 1 (stack [root, record
// 1]), and record 3 back under stack[0], the root.
bool ContainerReader::LinkTree() {
    SceneNode* root = records_.front().node;
    std::vector<SceneNode*> stack;
    SceneNode* parent = root;
    for (std::size_t i = 1; i < records_.size(); ++i) {
        const std::size_t height = stack.size();
        // The root's depth -1 gives level 0, so every later record is at level 1 or deeper.
        const auto level = static_cast<std::size_t>(records_[i].depth + 1);
        if (level > height) {
            // A jump of several levels deeper still pushes only the previous record, which becomes
            // the parent.
            parent = records_[i - 1].node;
            stack.push_back(parent);
        } else if (level < height) {
            parent = stack[level - 1];
            stack.resize(level);
        }
        // A child the parent refuses refuses the file; nodes already linked are still freed from
        // the back by the destructor.
        if (!parent->AddChild(records_[i].node)) return false;
    }
    return true;
}

SceneNode* ContainerReader::Read() {
    int count = 0;
    if (!ReadHeader(count)) return nullptr;
    try {
        // Both the reserve and the node allocations may throw bad_alloc, which is taken as a
        // refused file.
        records_.reserve(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            if (!ReadRecord(i == 0)) return nullptr;
        }
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    SceneNode* root = records_.front().node;
    // Attached to the first record before the tree is linked, while the nodes are still owned by
    // records_.
    AttachContainerAnimation(*root, path_.GetNarrow(), services_);
    if (!LinkTree()) return nullptr;
    // "Levels/A/Map.cnt" names the root "Levels/A/Map.CNT".
    WideString rootName = path_;
    rootName.DropExtension();
    rootName.AppendNarrow(".CNT");
    root->SetName(rootName);
    records_.clear();  // the tree owns its nodes from here
    // The emitter group and the world matrices are worked out only on the finished, linked tree.
    root->ResolveEmitterGroup();
    root->UpdateWorldMatrix();
    return root;
}

}  // namespace

// Versions above 18 never reach this because ReadHeader refuses them; versions 12 to 18 all give
// 22.
std::size_t ContainerSkippedBytes(int version) {
    if (version <= 1) return 21;
    if (version == 2) return 26;
    if (version <= 5) return 30;
    if (version <= 9) return 18;
    if (version <= 11) return 34;
    return 22;
}

SceneNode* ParseSceneContainer(const std::uint8_t* data, std::size_t size, const char* containerPath,
                               const SceneContainerServices& services, int* modelsNotLoaded) {
    // Zeroed first so the null-data return leaves 0; otherwise it gets the reader's count, which
    // can be above 0 even when the file is then refused.
    if (modelsNotLoaded != nullptr) *modelsNotLoaded = 0;
    if (data == nullptr) return nullptr;
    ContainerReader reader(data, size, containerPath, services);
    // When Read returns null, the reader's destructor frees every node at the end of this
    // function.
    SceneNode* root = reader.Read();
    if (modelsNotLoaded != nullptr) *modelsNotLoaded = reader.ModelsNotLoaded();
    return root;
}

}  // namespace engine
