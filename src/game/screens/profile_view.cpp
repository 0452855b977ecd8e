/*
 * Adapts the PlayerProfile to the ScreenProfile interface the screens use. Nearly every method
 * forwards directly. The exception is GetSlotTexts, which builds a slot's description, title and
 * date as fixed-size character views into the slot's stored record bytes, at offsets from
 * slot_record.h.
 */
#include "game/screens/profile_view.h"

#include "game/core/player_profile.h"
#include "game/core/slot_record.h"

namespace game {
namespace {

// The span covers kSlotTextSize bytes and views the record; nothing is copied and no terminator is
// looked for.
std::span<const char> Field(const std::uint8_t* record, std::size_t offset) {
    return {reinterpret_cast<const char*>(record + offset), kSlotTextSize};
}

}  // namespace

std::uint32_t ProfileView::GetOptionFlags() const { return profile_.GetOptionFlags(); }

void ProfileView::SetOptionFlags(std::uint32_t flags) { profile_.SetOptionFlags(flags); }

SaveSlotTexts ProfileView::GetSlotTexts(int slot) const {
    const std::uint8_t* record = profile_.GetSlotBytes(slot);
    // An unknown slot gives default-constructed texts.
    if (record == nullptr) return {};
    // The last field is the inverse of IsSlotRefused, so a slot that is not refused reads as true.
    return {profile_.IsSlotInUse(slot), Field(record, kSlotDescriptionOffset), Field(record, kSlotTitleOffset),
            Field(record, kSlotDateOffset), !profile_.IsSlotRefused(slot)};
}

void ProfileView::Save() { profile_.Save(); }

std::string ProfileView::GetSpeechPackName(int side) const { return profile_.GetSpeechPackName(side); }

void ProfileView::SetSpeechPackName(int side, const std::string& name) { profile_.SetSpeechPackName(side, name); }

bool ProfileView::SaveGameToSlotAndWrite(int slot) { return profile_.SaveGameToSlotAndWrite(slot); }

bool ProfileView::LoadGameFromSlot(int slot) { return profile_.LoadGameFromSlot(slot); }

int ProfileView::GetDifficulty() const { return profile_.GetDifficulty(); }

void ProfileView::SetDifficulty(int difficulty) { profile_.SetDifficulty(difficulty); }

std::string ProfileView::GetCurrentCampaignName() const { return profile_.GetCurrentCampaignName(); }

void ProfileView::SetCurrentCampaignName(const std::string& name) { profile_.SetCurrentCampaignName(name); }

int ProfileView::GetGameType() const { return profile_.GetGameType(); }
void ProfileView::SetGameType(int type) { profile_.SetGameType(type); }
std::string ProfileView::GetDefaultMap() const { return profile_.GetDefaultMapName(); }
void ProfileView::SetDefaultMap(const std::string& folder) { profile_.SetDefaultMapName(folder); }
std::array<int, 4> ProfileView::GetMatchOptions() const { return profile_.GetMatchOptions(); }
void ProfileView::SetMatchOptions(const std::array<int, 4>& options) { profile_.SetMatchOptions(options); }
void ProfileView::MarkDirty() { profile_.MarkDirty(); }

}  // namespace game
