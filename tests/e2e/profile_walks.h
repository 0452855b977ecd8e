#pragma once
// What the walks over the player's profile file share: reading a file whole, counting a line in what was said,
// a damaged profile to start on, a profile whose writes fail as on a full disk, and the banner's showings
// counted frame by frame.
#include <filesystem>
#include <string>

#include "e2e/program_driver.h"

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

}  // namespace e2e
