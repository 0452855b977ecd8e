/*
 * Watches the driven program frame by frame and collects what a clean run must never show. The
 * constructor hooks drawn text and takes the driver's one frame check, and the destructor undoes
 * both. Text holding the string table's placeholder, GL errors and missing-texture placeholders in
 * the texture table become findings through Note. Note keeps each finding once, under the mutex,
 * tagged with the frame count. Findings adds the driver's picture findings and prefixed stderr
 * reports when asked.
 */
#include "e2e/frame_audit.h"

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "e2e/program_driver.h"
#include "engine/core/wide_string.h"
#include "engine/gui/bitmap_font.h"
#include "engine/render/material_stage_textures.h"
#include "engine/render/texture.h"
#include "engine/render/texture_table.h"
#include "game/core/string_table.h"

namespace e2e {
namespace {

// The prefix of every report the program writes on stderr.
constexpr std::string_view kReportPrefix = "tinmarch:";
constexpr std::u16string_view kNoString = u"No String";
// The static_assert fails the build if this copy's length drifts from the string table's own
// placeholder.
static_assert(kNoString.size() == std::char_traits<char>::length(game::StringTable::kNoString));

std::string Narrow(std::u16string_view text) {
    std::string out;
    // Code units from 0x80 up become '?', so a finding's text is plain ASCII.
    for (const char16_t c : text) out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

// The placeholder a material stage without a texture binds (ShaderSet::BindTexture), made on its first
// bind: the 2D board of the placeholder's size, or the cube. The material library's own debug board, made
// at start-up and never bound, is larger.
bool IsMissingTexturePlaceholder(const engine::Texture& texture) {
    if (!texture.name.EqualsNarrow("Check")) return false;
    return texture.cubeTexture != nullptr || texture.width == static_cast<std::uint32_t>(engine::kCheckTextureSize);
}

}  // namespace

FrameAudit::FrameAudit(ProgramDriver& driver) : driver_(driver) {
    engine::BitmapFont::SetDrawnTextHook(&FrameAudit::OnText, this);
    driver_.SetFrameCheck([this] { AfterFrame(); });
}

FrameAudit::~FrameAudit() {
    // The frame check is cleared first, so the driver never calls AfterFrame on a destroyed audit.
    driver_.SetFrameCheck({});
    engine::BitmapFont::SetDrawnTextHook(nullptr, nullptr);
}

void FrameAudit::Note(const std::string& what) {
    std::lock_guard<std::mutex> lock(mutex_);
    // A finding already seen returns here, so a fault repeated every frame gives one line, tagged
    // with its first frame.
    if (!seen_.insert(what).second) return;
    findings_.push_back(what + " (first seen after frame " + std::to_string(frame_) + ")");
}

void FrameAudit::OnText(std::u16string_view text, void* user) {
    if (text.find(kNoString) == std::u16string_view::npos) return;
    static_cast<FrameAudit*>(user)->Note("text drawn as \"" + Narrow(text) + "\"");
}

void FrameAudit::AfterFrame() {
    // glGetError returns and clears one flag per call, so the loop drains every set flag.
    for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%04X", error);
        Note(std::string("GL error ") + code);
    }
    // Handles run from 1 through Size inclusive; handle 0 is not visited.
    for (int handle = 1; handle <= engine::TextureTable::Size(); ++handle) {
        const engine::Texture* texture = engine::TextureTable::Get(handle);
        if (texture != nullptr && IsMissingTexturePlaceholder(*texture)) {
            Note(texture->cubeTexture != nullptr ? "the checker cube map of a missing texture bound"
                                                 : "the checkerboard of a missing texture bound");
        }
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Counted after this frame's checks, so the first frame's findings read "after frame 0".
        ++frame_;
    }
    // The walk's own check runs last, after the count is updated.
    if (alsoAfterFrame_) alsoAfterFrame_();
}

std::vector<std::string> FrameAudit::Findings() const {
    std::vector<std::string> findings;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Copied under the lock; the driver is then queried without holding it.
        findings = findings_;
    }
    for (const std::string& finding : driver_.PictureFindings()) findings.push_back("picture " + finding);
    std::istringstream errors(driver_.Stderr());
    std::set<std::string> reported;
    for (std::string line; std::getline(errors, line);) {
        // rfind at position 0 tests for the prefix; the set drops repeats of an identical line.
        if (line.rfind(kReportPrefix, 0) == 0 && reported.insert(line).second) findings.push_back("stderr: " + line);
    }
    return findings;
}

void FrameAudit::ExpectClean() const {
    // Each finding is a separate non-fatal failure, so all are reported.
    for (const std::string& finding : Findings()) ADD_FAILURE() << finding;
}

}  // namespace e2e
