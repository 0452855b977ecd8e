/*
 * Tests the speech tool from pack text to finished audio: parsing a pack source into lines in slot
 * order, the exact messages for faulty input, trimming and levelling spoken audio, the radio
 * filter's band, the message for a missing espeak-ng, and real espeak-ng runs. PackSource builds
 * one complete, valid pack that the failure cases change by a single substitution, so each case
 * breaks exactly one rule. Tone and Rms supply test signals and measure their level.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <set>
#include <string>
#include <vector>

#include "sfx/speech.h"
#include "sfx/text.h"
#include "support/build_paths.h"

namespace {

using namespace sfx;

// A pack source with every slot; `change` replaces the first occurrence of a piece of it.
std::string PackSource(const std::string& from = "", const std::string& to = "") {
    std::string text = "pack Test\nvoice en\nspeed 160\npitch 50\nfilter radio\n";
    for (const std::string& slot : SpeechSlots()) text += slot + " Line " + slot + ".\n";
    // Only the first occurrence is replaced. The searched text must be present: if find returns
    // npos, replace throws std::out_of_range.
    if (!from.empty()) text.replace(text.find(from), from.size(), to);
    return text;
}

std::vector<double> Tone(double frequency, double seconds, int rate) {
    // Samples at amplitude 0.5. The count is truncated, so 0.3 s at 22050 Hz gives 6615 samples.
    std::vector<double> out(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = 0.5 * std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate);
    return out;
}

// The level from index `from` to the end. `from` must be below the size, or the divisor is zero.
double Rms(const std::vector<double>& samples, std::size_t from) {
    double sum = 0.0;
    for (std::size_t i = from; i < samples.size(); ++i) sum += samples[i] * samples[i];
    return std::sqrt(sum / static_cast<double>(samples.size() - from));
}

TEST(Speech, PacksParseInSlotOrder) {
    std::string text = PackSource();
    // Lines in another order come back in slot order.
    const std::string jump = "Jump1 Line Jump1.\n";
    // Moves the Jump1 line to the end of the source. Its text then coming back as lines[0] shows
    // that Jump1 is the first slot and that the parser sorts lines by slot rather than by order in
    // the file.
    text.erase(text.find(jump), jump.size());
    text += jump;
    const auto packs = ParseSpeech(text, "s");
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_EQ(packs[0].voice, "en");
    EXPECT_EQ(packs[0].speed, 160);
    EXPECT_EQ(packs[0].filter, VoiceFilter::Radio);
    ASSERT_EQ(packs[0].lines.size(), 40u);
    for (std::size_t i = 0; i < 40; ++i) EXPECT_EQ(packs[0].lines[i].slot, SpeechSlots()[i]);
    EXPECT_EQ(packs[0].lines[0].text, "Line Jump1.");
    EXPECT_EQ(SpeechSlots()[39], "Congrats4");
}

TEST(Speech, FaultyLinesAndPacksAreRefused) {
    struct Case {
        std::string text;
        const char* message;
    };
    // "Yes3" alone and "Yes3" with trailing spaces both count as a slot with no text. Deleting the
    // Congrats3 line or the speed line is caught only once the whole pack has been read, so those
    // messages carry no line number.
    const Case cases[] = {
        {PackSource("Line Yes3.", "Caf\xc3\xa9!"), "s:20: a character outside ASCII"},
        {PackSource("Yes3 Line Yes3.", "Yes3"), "s:20: Yes3 has no text"},
        {PackSource("Yes3 Line Yes3.", "Yes3    "), "s:20: Yes3 has no text"},
        {PackSource("Line Yes3.", "-v en"), "s:20: Yes3's text starts with \"-\""},
        {PackSource("Yes3 Line Yes3.", "Yes2 Again."), "s:20: Yes2 is given twice"},
        {PackSource("Congrats3 Line Congrats3.\n", ""), "s: pack \"Test\" has no line for Congrats3"},
        {PackSource("filter radio", "filter echo"), "s:5: unknown filter \"echo\""},
        {PackSource("pitch 50", "pitch 120"), "s:4: \"120\" lies outside"},
        {PackSource("speed 160\n", ""), "s: pack \"Test\" lacks its voice or speed"},
        {"voice en\n", "s:1: \"voice\" before the first pack"},
        {PackSource() + PackSource(), "s:46: pack \"Test\" is named twice"},
        {"# nothing\n", "s: no pack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        try {
            ParseSpeech(c.text, "s");
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            // rfind with position 0 is a prefix test, so the message may go on after the expected
            // part, as the pitch case does after "lies outside".
            EXPECT_EQ(std::string(e.what()).rfind(c.message, 0), 0u) << e.what();
        }
    }
}

TEST(Speech, TrimmingLeavesAtMost20MsOfLeadingSilence) {
    constexpr int rate = 22050;
    // 8820 samples is 0.4 s at 22050 Hz. The hiss of plus or minus 3 stays far below the threshold
    // of 104 used below, so trimming must treat it as silence.
    MonoSound spoken;
    spoken.rate = rate;
    // 0.4 s of near silence (a faint hiss), 0.3 s of voice, 0.4 s of near silence.
    for (int i = 0; i < 8820; ++i) spoken.samples.push_back(static_cast<std::int16_t>(i % 2 == 0 ? 3 : -3));
    for (const double s : Tone(220.0, 0.3, rate)) spoken.samples.push_back(static_cast<std::int16_t>(s * 32767));
    for (int i = 0; i < 8820; ++i) spoken.samples.push_back(0);
    for (const VoiceFilter filter : {VoiceFilter::None, VoiceFilter::Plain, VoiceFilter::Radio, VoiceFilter::Ring, VoiceFilter::Slow}) {
        SCOPED_TRACE(static_cast<int>(filter));
        // Each filter, None included, must trim the lead to at most 20 ms (441 samples) and
        // normalise the peak to -3 dBFS within 0.01 dB.
        const auto out = FinishSpeech(spoken, filter);
        std::size_t first = 0;
        while (first < out.size() && std::abs(out[first]) < 104) ++first;  // -50 dBFS
        EXPECT_LE(first, static_cast<std::size_t>(0.02 * rate));
        // The voice itself is 0.3 s, so staying under 0.4 s shows the trailing silence was also
        // cut. Slow is allowed 18 % more.
        EXPECT_LT(out.size(), static_cast<std::size_t>((filter == VoiceFilter::Slow ? 1.18 : 1.0) * 0.4 * rate));
        int peak = 0;
        for (const std::int16_t s : out) peak = std::max(peak, std::abs(static_cast<int>(s)));
        EXPECT_NEAR(20.0 * std::log10(peak / 32767.0), -3.0, 0.01);
    }
    // Silence stays silence instead of being blown up to the speech level.
    EXPECT_TRUE(TrimSilence(std::vector<double>(100, 0.0), rate) == std::vector<double>(100, 0.0));
}

TEST(Speech, TheRadioFilterTakesAtLeast20DbOff100Hz) {
    constexpr int rate = 22050;
    auto gainDb = [](double frequency) {
        std::vector<double> tone = Tone(frequency, 0.5, rate);
        // Both levels are measured over the second half of the tone, so the filter's start-up
        // transient is left out.
        const double in = Rms(tone, tone.size() / 2);
        ApplyVoiceFilter(VoiceFilter::Radio, rate, tone);
        return 20.0 * std::log10(Rms(tone, tone.size() / 2) / in);
    };
    // Together with the other two checks, this shows a band-pass: 100 Hz and 8000 Hz each lose
    // more than 20 dB, while 1000 Hz loses under 3 dB. At 22050 Hz, 8000 Hz still lies below the
    // Nyquist frequency of 11025 Hz.
    EXPECT_LT(gainDb(100.0), -20.0);
    EXPECT_LT(gainDb(8000.0), -20.0);
    EXPECT_GT(gainDb(1000.0), -3.0);
}

TEST(Speech, AMissingSpeechProgramIsNamedWithItsPackage) {
    const std::string program = "/nonexistent/espeak-ng";
    // Step 0 checks CheckEspeak and step 1 checks RunEspeak. Each must throw with a message naming
    // both the package and the package list for a program path that does not exist.
    for (int step = 0; step < 2; ++step) {
        try {
            if (step == 0) {
                CheckEspeak(program);
            } else {
                RunEspeak(ParseSpeech(PackSource(), "s")[0], "Hello.", program);
            }
            ADD_FAILURE() << "no failure";
        } catch (const Error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("install the Debian package \"espeak-ng\""), std::string::npos) << message;
            EXPECT_NE(message.find("tools/packages.txt"), std::string::npos) << message;
        }
    }
}

// espeak-ng itself (tools/packages.txt installs it): each pack's voice alone makes a voice of its own (a voice
// setting that espeak-ng ignores would repeat another pack's), each pack's finished line differs, and the same
// settings give the same bytes.
TEST(Speech, EachPacksSettingsSpeakDifferentlyAndRepeatably) {
    const auto packs = ParseSpeech(ReadFile(testsupport::SourceDir() + "/data/Sound/speech.txt"), "speech.txt");
    ASSERT_EQ(packs.size(), 6u);
    std::set<std::string> voices;
    std::set<std::string> files;
    for (const SpeechPack& pack : packs) {
        SCOPED_TRACE(pack.name);
        // Speed and pitch are reset to the same values for every pack, so the raw outputs can
        // differ only through the voice setting.
        SpeechPack voiceOnly = pack;
        voiceOnly.speed = 160;
        voiceOnly.pitch = 50;
        voices.insert(RunEspeak(voiceOnly, "Hold the line."));
        const MonoSound spoken = DecodeWav(RunEspeak(pack, "Hold the line."), pack.name);
        EXPECT_EQ(spoken.rate, 22050);
        const std::string wav = EncodeWav(FinishSpeech(spoken, pack.filter), spoken.rate);
        // The 44-byte header plus a quarter second of 16-bit samples at 22050 Hz (11025 bytes) is
        // the smallest finished file accepted.
        EXPECT_GT(wav.size(), 44u + 2 * 22050 / 4);
        files.insert(wav);
    }
    EXPECT_EQ(voices.size(), 6u);
    EXPECT_EQ(files.size(), 6u);
    // Two runs with the same pack and text must produce identical bytes.
    EXPECT_TRUE(RunEspeak(packs[3], "Hold the line.") == RunEspeak(packs[3], "Hold the line."));
}

}  // namespace
