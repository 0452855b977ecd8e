#pragma once
// What the walks over the player's profile file share: reading a file whole, counting a line in what was said,
// a damaged profile to start on, a profile whose writes fail as on a full disk, the banner's showings counted
// frame by frame, and the profile file read and written as the program does.
#include <filesystem>
#include <string>

#include "e2e/program_driver.h"
#include "engine/platform/save_blob.h"
#include "engine/platform/save_store.h"
#include "game/core/game.h"
#include "game/core/player_profile.h"

namespace e2e {

class FrameAudit;

std::string ReadAll(const std::filesystem::path& path);
// How often the part stands in the text.
int Count(const std::string& text, const std::string& part);
// A profile cut short at the path: its bytes.
std::string WriteDamagedProfile(const std::filesystem::path& file);
// A folder where the profile's temporary file goes: every write of the profile fails, as on a full disk.
void BlockProfileWrites(ProgramDriver& d, bool blocked);
// The banner's showings, counted by their first frame, beside the audit's checks.
void CountBannerShowings(ProgramDriver& driver, FrameAudit& audit, int& banners);
// From the main menu of a run whose saves are skipped, once the start's one notice has ended: a skirmish,
// whose first turn's autosave is the first save skipped. The banner says it (atSave) below the turn caption,
// the second showing of the run; the picture is written under the name. Returns once the side may give orders.
void PlayToTheFirstSkippedSave(ProgramDriver& d, const int& banners, const std::string& atSave,
                               const std::string& picture);
// The program said the line once on stderr, and the frames found nothing but it.
void ExpectSaidOnceAndNothingElse(ProgramDriver& driver, FrameAudit& audit, const std::string& line);

// The slot's first record of a unit; null when it holds none.
game::SavedUnit* FirstUnit(game::GameSlot& slot);

// The profile of the driver's user folder, read as a start reads it.
class ProfileFile {
public:
    ProfileFile() : ready_(store_.InitUserFolder()) {
        profile_.StartLoad();
        for (int poll = 0; poll < game::kMaxProfilePolls && profile_.Poll() != game::kProfileIdle; ++poll) {
        }
    }
    bool Ready() const { return ready_; }
    game::PlayerProfile& Profile() { return profile_; }

private:
    engine::SaveStore store_;
    bool ready_ = false;
    engine::NamedSaveBlob blob_{store_};
    game::PlayerProfile profile_{blob_, store_};
};

// A skirmish started and the program closed on the side's first turn, whose start wrote the autosave: that
// autosave, which holds at least one unit. Fails the test (fatally) when any step does.
void StartSkirmishAndReadTheAutosave(ProgramDriver& driver, game::GameSlot& saved);
// The slot written as the driver's next start finds the autosave.
void WriteTheAutosave(const game::GameSlot& slot);

}  // namespace e2e
