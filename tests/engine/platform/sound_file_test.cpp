/*
 * Checks that SoundFile finds a sound by a name without an extension, opens WAV and Ogg data or
 * refuses broken and non-PCM headers, and hands back the same PCM whatever piece size it is read
 * in. It also checks that SoundSample and SampleBank, built on top of it, keep the format, load
 * sounds whole or stream them in 64 KB pieces, and fail cleanly. Each test writes its files
 * through the fixture's PutSound, or PutZip and Mount for an archive, and then opens them by name.
 * ReadAll is the shared reader. The Ogg tests forge or damage copies of encoded sounds by
 * rewriting page bytes.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/platform/sample_bank.h"
#include "engine/platform/sound_file.h"
#include "engine/platform/sound_sample.h"
#include "ogg/ogg_writer.h"
#include "sound_test_fixture.h"

namespace {

using namespace engine;
using testsupport::FormatBytes;
using testsupport::MakeWav;
using testsupport::RiffChunk;
using testsupport::RiffWave;

// Reads the whole PCM in pieces of the given size.
std::string ReadAll(SoundFile& file, std::size_t piece) {
    std::string out;
    std::vector<char> buffer(piece);
    for (;;) {
        // Short reads in the middle are appended and reading goes on; only a return of 0 ends the
        // loop, so every comparison below relies on 0 meaning the end of the PCM.
        const std::size_t n = file.ReadPcm(buffer.data(), piece);
        if (n == 0) return out;
        out.append(buffer.data(), n);
    }
}

// A local name, so the TEST_F names below read as SoundFileTest; it adds nothing to the soundtest
// fixture.
class SoundFileTest : public soundtest::SoundFileTest {};

// The 22 extra bytes of an extensible format: valid bits, channel mask, then the sub-format GUID, whose first
// two bytes are the format tag it stands for (1 PCM, 6 A-law) and whose other 14 are the fixed base GUID.
std::string ExtensibleExtra(std::uint16_t validBits, std::uint16_t subFormatTag) {
    std::string extra;
    // Little-endian, low byte first: validBits 16 gives 0x10 then 0x00.
    extra += static_cast<char>(validBits & 0xFF);
    extra += static_cast<char>(validBits >> 8);
    extra += std::string("\x03\x00\x00\x00", 4);  // front left and right
    // The tag is written little-endian as well, so 1 gives 0x01 0x00 and 6 gives 0x06 0x00.
    extra += static_cast<char>(subFormatTag & 0xFF);
    extra += static_cast<char>(subFormatTag >> 8);
    // 2 + 4 + 2 + 14 = 22 bytes in all. The case that keeps only 20 of them loses the last two
    // GUID bytes.
    extra += std::string("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    return extra;
}

// Each case is a whole file image that either fails to open or opens with the listed channels,
// bits, extra bytes and PCM. A failing case gives only what, file and opens; the defaults of its
// other fields are never checked.
TEST_F(SoundFileTest, WaveHeadersOpenOrFailAsTheyShould) {
    // Six bytes: three 16-bit mono samples, reused by the cases that only change the chunks around
    // the data.
    const std::string pcm16("\x01\x00\xff\x7f\x00\x80", 6);
    const std::string fmt16 = RiffChunk("fmt ", FormatBytes(1, 1, 22050, 16));
    struct Case {
        const char* what;
        std::string file;
        bool opens;
        std::string pcm = {};
        std::uint16_t channels = 0;
        std::uint16_t bits = 0;
        std::string extra = {};
    };
    // A declared data or RIFF size past the end of the file is cut to the bytes present, while a
    // size of 0xFFFFFFFF on a chunk before the data, or on fmt, is refused. In "fmt past the RIFF
    // chunk" the RIFF size is 4 + 8 + 6 + 8 = 26. That covers WAVE, the whole data chunk and only
    // the 8-byte header of fmt, so the format body lies outside the RIFF chunk.
    const Case cases[] = {
        {"PCM 16-bit mono", MakeWav(1, 22050, 16, pcm16), true, pcm16, 1, 16},
        {"PCM 8-bit stereo", MakeWav(2, 11025, 8, "\x10\x20\x30\x40"), true, "\x10\x20\x30\x40", 2, 8},
        {"odd-sized chunk before the data", RiffWave(fmt16 + RiffChunk("LIST", "abc") + RiffChunk("data", pcm16)),
         true, pcm16, 1, 16},
        {"data before the format", RiffWave(RiffChunk("data", pcm16) + fmt16), true, pcm16, 1, 16},
        {"extensible PCM keeps its extra bytes",
         RiffWave(RiffChunk("fmt ", FormatBytes(0xFFFE, 2, 22050, 16, ExtensibleExtra(16, 1))) +
                  RiffChunk("data", "\x11\x22\x33\x44")),
         true, "\x11\x22\x33\x44", 2, 16, ExtensibleExtra(16, 1)},
        // Samples that are not integer PCM would be played as PCM, as noise: they do not open.
        {"A-law", RiffWave(RiffChunk("fmt ", FormatBytes(6, 1, 8000, 8, "")) + RiffChunk("data", "\xd5\x55")),
         false},
        {"mu-law", RiffWave(RiffChunk("fmt ", FormatBytes(7, 1, 8000, 8, "")) + RiffChunk("data", "\xff\x7f")),
         false},
        {"ADPCM with its extra bytes",
         RiffWave(RiffChunk("fmt ", FormatBytes(2, 1, 22050, 4, std::string("\x01\x02\x03\x04", 4))) +
                  RiffChunk("data", "\x11\x22")),
         false},
        {"float", RiffWave(RiffChunk("fmt ", FormatBytes(3, 1, 22050, 32, "")) + RiffChunk("data", "abcd")),
         false},
        {"extensible A-law",
         RiffWave(RiffChunk("fmt ", FormatBytes(0xFFFE, 1, 8000, 8, ExtensibleExtra(8, 6))) +
                  RiffChunk("data", "\xd5\x55")),
         false},
        {"extensible PCM with its GUID cut short",
         RiffWave(RiffChunk("fmt ", FormatBytes(0xFFFE, 1, 22050, 16, ExtensibleExtra(16, 1).substr(0, 20))) +
                  RiffChunk("data", pcm16)),
         false},
        {"data size past the end is cut to the bytes present",
         RiffWave(fmt16 + RiffChunk("data", pcm16, 100000)), true, pcm16, 1, 16},
        {"RIFF size past the end is cut to the bytes present", RiffWave(fmt16 + RiffChunk("data", pcm16), 0xFFFFFFFF),
         true, pcm16, 1, 16},
        {"fmt of 14 bytes", RiffWave(RiffChunk("fmt ", FormatBytes(1, 1, 22050, 16).substr(0, 14)) +
                                     RiffChunk("data", pcm16)),
         false},
        {"0 channels", MakeWav(0, 22050, 16, pcm16), false},
        {"0 samples per second", MakeWav(1, 0, 16, pcm16), false},
        {"0 bits", MakeWav(1, 22050, 0, pcm16), false},
        {"no data", RiffWave(fmt16), false},
        {"not RIFF", "RIFX" + MakeWav(1, 22050, 16, pcm16).substr(4), false},
        {"not WAVE", MakeWav(1, 22050, 16, pcm16).replace(8, 4, "AVI "), false},
        {"chunk size 0xFFFFFFFF before the data",
         RiffWave(fmt16 + RiffChunk("LIST", "abcd", 0xFFFFFFFF) + RiffChunk("data", pcm16)), false},
        {"fmt size 0xFFFFFFFF", RiffWave(RiffChunk("fmt ", FormatBytes(1, 1, 22050, 16), 0xFFFFFFFF)), false},
        {"fmt past the RIFF chunk",
         RiffWave(RiffChunk("data", pcm16) + fmt16, static_cast<std::uint32_t>(4 + 8 + pcm16.size() + 8)), false},
        {"extra size larger than the fmt",
         RiffWave(RiffChunk("fmt ", FormatBytes(2, 1, 22050, 4).append("\x0a\x00\x01\x02", 4)) +
                  RiffChunk("data", "\x11\x22")),
         false},
        {"non-PCM fmt without an extra size", RiffWave(RiffChunk("fmt ", FormatBytes(2, 1, 22050, 4)) +
                                                       RiffChunk("data", "\x11\x22")),
         false},
        {"empty file", "", false},
        {"RIFF header only", "RIFF", false},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A separate file name for each case, so no case can open a file written by an earlier
        // one.
        const std::string name = "Sounds/Case" + std::to_string(index++);
        // Written with .wav but opened without an extension: SoundFile chooses the extension
        // itself.
        PutSound(name + ".wav", c.file);
        SoundFile file;
        // Open returns nonzero on success. Comparing that bool with opens checks both outcomes
        // with one assertion.
        ASSERT_EQ(file.Open(WideString(name.c_str())) != 0, c.opens);
        if (!c.opens) {
            // A failed Open must leave the object closed, not half open.
            EXPECT_FALSE(file.IsOpen());
            continue;
        }
        EXPECT_EQ(file.Kind(), SoundFile::kKindWav);
        EXPECT_EQ(file.Format().channels, c.channels);
        EXPECT_EQ(file.Format().bitsPerSample, c.bits);
        // The declared extra size and the bytes actually returned must agree, and both must be
        // empty for plain PCM.
        EXPECT_EQ(file.Format().extraSize, c.extra.size());
        EXPECT_EQ(std::string(file.ExtraBytes().begin(), file.ExtraBytes().end()), c.extra);
        EXPECT_EQ(file.PcmLength(), c.pcm.size());
        // Pieces of 3 bytes split 16-bit samples and 8-bit stereo frames across reads, so the PCM
        // must come back whole even when a read ends mid-sample.
        EXPECT_EQ(ReadAll(file, 3), c.pcm);
    }
}

TEST_F(SoundFileTest, WavePositionsAreSecondsReadAndRewindStartsAgain) {
    // Sine's first argument is a sample count: 22050 mono 16-bit samples at 22050 Hz are one
    // second, or 44100 bytes.
    const std::string pcm = testsupport::Pcm16(testsupport::Sine(22050, 0.5, 50.0));
    PutSound("Tone.wav", MakeWav(1, 22050, 16, pcm));
    SoundFile file;
    ASSERT_EQ(file.Open(WideString("Tone")), 1);
    // 4410 bytes are 2205 samples, a tenth of a second at 22050 Hz, hence the 0.1 below.
    std::vector<char> buffer(4410);
    EXPECT_EQ(file.ReadPcm(buffer.data(), buffer.size()), buffer.size());
    EXPECT_DOUBLE_EQ(file.GetPositionSeconds(), 0.1);
    EXPECT_EQ(file.Rewind(), 1);
    EXPECT_DOUBLE_EQ(file.GetPositionSeconds(), 0.0);
    // A 65536-byte piece is larger than the 44100 bytes present, so one read takes everything and
    // the next returns 0.
    EXPECT_TRUE(ReadAll(file, 65536) == pcm);
    EXPECT_DOUBLE_EQ(file.GetPositionSeconds(), 1.0);
}

// Encodes a stereo tone and a longer mono noise for each Ogg test. The tests forge or damage
// copies of these.
class OggFileTest : public soundtest::SoundFileTest {
protected:
    OggFileTest() {
        // Half a second of a stereo tone with a different tone on each side.
        const auto left = testsupport::Sine(11025, 0.4, 40.0);
        // 11025 frames for each side; at 22050 Hz that is half a second.
        const auto right = testsupport::Sine(11025, 0.2, 25.0);
        // Interleaved left then right, so samples_ holds 22050 values in frame order and is also
        // the reference for the decoded output.
        for (std::size_t i = 0; i < left.size(); ++i) {
            samples_.push_back(left[i]);
            samples_.push_back(right[i]);
        }
        // Arguments are the samples, the channel count and the rate.
        ogg_ = ogg::EncodeOgg(samples_, 2, 22050);
        // 66150 mono samples at 22050 Hz are three seconds. The page-editing tests need at least
        // five pages of it.
        noisyOgg_ = ogg::EncodeOgg(testsupport::Noise(66150, 0.2, 5), 1, 22050);
    }

    std::vector<std::int16_t> samples_;
    std::string ogg_;
    std::string noisyOgg_;  // three seconds over several pages
};

TEST_F(OggFileTest, PiecesOfAnySizeJoinToTheWholeSound) {
    // An empty encoding would make every later check meaningless.
    ASSERT_FALSE(ogg_.empty());
    PutSound("Music/Tune.ogg", ogg_);
    SoundFile file;
    // A backslash separator here and "MUSIC/tune" below: the lookup accepts either separator and
    // either case.
    ASSERT_EQ(file.Open(WideString("Music\\Tune")), 1);
    EXPECT_EQ(file.Kind(), SoundFile::kKindOgg);
    EXPECT_EQ(file.Format().formatTag, WaveFormat::kTagPcm);
    EXPECT_EQ(file.Format().channels, 2);
    EXPECT_EQ(file.Format().samplesPerSecond, 22050u);
    EXPECT_EQ(file.Format().bitsPerSample, 16);
    // 2 channels × 2 bytes = 4 bytes a frame, so 22050 × 4 = 88200 bytes a second.
    EXPECT_EQ(file.Format().blockAlign, 4);
    EXPECT_EQ(file.Format().averageBytesPerSecond, 22050u * 4);
    // 22050 values × 2 bytes = 44100 bytes, known from the header before anything is decoded.
    EXPECT_EQ(file.PcmLength(), samples_.size() * 2);

    // A piece of 1 MB is larger than the sound, so this is a single read.
    const std::string whole = ReadAll(file, 1 << 20);
    ASSERT_EQ(whole.size(), file.PcmLength());
    // Lossy, but close to what went in.
    const auto decoded = soundtest::Samples16(reinterpret_cast<const std::uint8_t*>(whole.data()), whole.size());
    double error = 0.0;
    // The int16 values are promoted to int before subtracting, so the difference cannot overflow.
    // The mean absolute error must stay under 300.
    for (std::size_t i = 0; i < decoded.size(); ++i) error += std::abs(decoded[i] - samples_[i]);
    EXPECT_LT(error / static_cast<double>(decoded.size()), 300.0);

    // Pieces of 1 and 7 bytes cut 4-byte frames; 4096 and 65536 cross decoder block boundaries.
    for (const std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{4096}, std::size_t{65536}}) {
        SCOPED_TRACE(piece);
        // A fresh object for each size, so every pass starts from the beginning.
        SoundFile again;
        ASSERT_EQ(again.Open(WideString("MUSIC/tune")), 1);
        EXPECT_TRUE(ReadAll(again, piece) == whole);
    }
}

TEST_F(OggFileTest, RewindRestartsAndThePositionAdvances) {
    PutSound("Tune.ogg", ogg_);
    SoundFile file;
    ASSERT_EQ(file.Open(WideString("Tune")), 1);
    const std::string whole = ReadAll(file, 8192);
    ASSERT_EQ(file.Rewind(), 1);
    EXPECT_DOUBLE_EQ(file.GetPositionSeconds(), 0.0);

    // 11025 bytes are 2756.25 four-byte frames.
    std::vector<char> buffer(11025);  // a quarter of the sound, not a whole number of frames
    double last = 0.0;
    std::string again;
    // Three quarters of 44100 bytes is 33075 bytes, or 8268.75 frames ÷ 22050 ≈ 0.375 s.
    // EXPECT_NEAR is used because the position need not match the delivered bytes exactly.
    for (int i = 0; i < 3; ++i) {
        const std::size_t n = file.ReadPcm(buffer.data(), buffer.size());
        again.append(buffer.data(), n);
        const double position = file.GetPositionSeconds();
        // The position must strictly increase after each read, not merely at the end.
        EXPECT_GT(position, last);
        last = position;
    }
    EXPECT_NEAR(last, 0.375, 0.03);
    again += ReadAll(file, 8192);
    // Reads in pieces that are not whole frames, made after a Rewind, must join to the same bytes
    // as the first full read.
    EXPECT_TRUE(again == whole);
    EXPECT_NEAR(file.GetPositionSeconds(), 0.5, 0.001);
}

TEST_F(OggFileTest, OggFromAnArchiveEntryPlaysLikeALooseFile) {
    PutSound("Tune.ogg", ogg_);
    SoundFile loose;
    ASSERT_EQ(loose.Open(WideString("Tune")), 1);
    const std::string whole = ReadAll(loose, 4096);

    // The entry name inside the archive is Sfx/Tune.ogg.
    PutZip("DataPC.zip", testsupport::ZipWriter().Add("Sfx/Tune.ogg", ogg_, 0));
    Mount("DataPC.zip");
    SoundFile packed;
    // After Mount, the name resolves to the archive entry, since no loose file has that path.
    ASSERT_EQ(packed.Open(WideString("Sfx/Tune")), 1);
    EXPECT_TRUE(ReadAll(packed, 5000) == whole);
    // Rewind must also work on data read from an archive entry.
    EXPECT_EQ(packed.Rewind(), 1);
    EXPECT_TRUE(ReadAll(packed, 5000) == whole);
}

TEST_F(OggFileTest, WavWinsOverOggAndMissingSoundsFail) {
    PutSound("Both.ogg", ogg_);
    PutSound("Both.wav", MakeWav(1, 8000, 8, "\x80\x90"));
    SoundFile file;
    // Both Both.wav and Both.ogg exist; the WAV is chosen.
    ASSERT_EQ(file.Open(WideString("Both")), 1);
    EXPECT_EQ(file.Kind(), SoundFile::kKindWav);
    EXPECT_EQ(ReadAll(file, 16), "\x80\x90");
    // The same object is reused: a failed Open also closes the sound that was open before.
    EXPECT_EQ(file.Open(WideString("Nothing")), 0);
    EXPECT_FALSE(file.IsOpen());
}

TEST_F(OggFileTest, BrokenOggFailsAndLeavesTheBankSlotEmpty) {
    // A fixed seed, so the garbage is the same on every run.
    std::mt19937 random(7);
    std::string garbage(3000, '\0');
    for (char& c : garbage) c = static_cast<char>(random());
    PutSound("Garbage.ogg", garbage);
    // Only the first 200 bytes of a valid encoding.
    PutSound("Truncated.ogg", ogg_.substr(0, 200));
    PutSound("Empty.ogg", "");
    // The Ogg page signature followed by zeros: it looks like Ogg but carries no Vorbis headers.
    PutSound("NotVorbis.ogg", "OggS" + std::string(100, '\0'));

    SampleBank bank;
    bank.Init(WideString("Test"));
    for (const char* name : {"Garbage", "Truncated", "Empty", "NotVorbis", "Missing"}) {
        SCOPED_TRACE(name);
        SoundFile file;
        EXPECT_EQ(file.Open(WideString(name)), 0);
        // Slot 3 gets a whole load and slot 4 a stream. Both must fail and leave their slots null,
        // as "Missing" does.
        EXPECT_EQ(bank.LoadSample(3, WideString(name), 2, 1.0f, false), 0);
        EXPECT_EQ(bank.LoadStream(4, WideString(name), 1.0f, false), 0);
        EXPECT_EQ(bank.Sample(3), nullptr);
        EXPECT_EQ(bank.Sample(4), nullptr);
    }
}

TEST_F(OggFileTest, ALengthTheDataDoesNotHoldIsRefusedWholeAndEndsAStreamWhereTheDataEnds) {
    // The last page claims 2^40 frames: a whole load must not believe it, a stream ends where the data
    // does.
    std::string forged = noisyOgg_;
    const auto pages = soundtest::OggPageOffsets(forged);
    ASSERT_GE(pages.size(), 5u);
    const std::size_t last = pages.back();
    const std::uint64_t granule = std::uint64_t{1} << 40;
    // The granule position sits at offset 6 of an Ogg page header, as 8 little-endian bytes; 2^40
    // is written there one byte at a time.
    for (int i = 0; i < 8; ++i) forged[last + 6 + i] = static_cast<char>((granule >> (8 * i)) & 0xFF);
    // The checksum is recomputed, so the reader accepts the page rather than dropping it.
    soundtest::FixOggPageCrc(forged, last);
    PutSound("Forged.ogg", forged);

    SoundFile file;
    ASSERT_EQ(file.Open(WideString("Forged")), 1);
    // The length comes from the forged granule, so it exceeds what a whole load accepts.
    EXPECT_GT(file.PcmLength(), SoundSample::kMaxWholeBytes);
    const std::size_t delivered = ReadAll(file, 65536).size();
    EXPECT_GT(delivered, 0u);

    SoundSample whole(false, 1, 1.0f);
    // A whole load refuses the file, and Kind stays 0.
    EXPECT_EQ(whole.LoadWhole(WideString("Forged")), 0);
    EXPECT_EQ(whole.Kind(), 0);

    SoundSample stream(false, 4, 1.0f);
    ASSERT_EQ(stream.OpenStream(WideString("Forged")), 1);
    // Constructed with 4, but a stream reports a voice limit of 1.
    EXPECT_EQ(stream.VoiceLimit(), 1);
    std::size_t read = 0;
    int pieces = 0;
    const std::uint8_t* data = nullptr;
    // Reads until a piece of 0 bytes. The limit of 100 pieces stops a stream that never ends.
    while (std::size_t n = stream.ReadStreamPiece(data)) {
        ASSERT_NE(data, nullptr);
        read += n;
        ASSERT_LT(++pieces, 100);
    }
    EXPECT_EQ(read, delivered);
    // Once the data runs out, the total drops from the forged length to the bytes actually read.
    EXPECT_EQ(stream.StreamTotal(), read);
    EXPECT_EQ(stream.StreamPosition(), read);
}

TEST_F(OggFileTest, DamagedDataEndsCleanlyAndAWholeLoadKeepsWhatWasDelivered) {
    std::string damaged = noisyOgg_;
    const auto pages = soundtest::OggPageOffsets(damaged);
    ASSERT_GE(pages.size(), 5u);
    // Scramble the body of an audio page in the middle (checksum left wrong: the page is lost), and
    // another with a fixed checksum (the decoder sees garbage packets).
    const std::size_t middle = pages[pages.size() / 2];
    // Bytes 40 to 79 of the middle page are flipped and its checksum is left stale, so the page
    // fails its check.
    for (std::size_t i = middle + 40; i < middle + 80 && i < damaged.size(); ++i) damaged[i] ^= 0x5A;
    const std::size_t later = pages[pages.size() / 2 + 1];
    for (std::size_t i = later + 40; i < later + 80 && i < damaged.size(); ++i) damaged[i] ^= 0x33;
    // The next page gets a valid checksum over its scrambled body.
    soundtest::FixOggPageCrc(damaged, later);
    PutSound("Damaged.ogg", damaged);

    SoundSample whole(false, 1, 1.0f);
    // Damage does not fail a whole load: it keeps whatever was decoded.
    ASSERT_EQ(whole.LoadWhole(WideString("Damaged")), 1);
    EXPECT_GT(whole.PcmSize(), 0u);
    SoundFile file;
    ASSERT_EQ(file.Open(WideString("Damaged")), 1);
    // The lost page takes its sound with it: the file delivers less than its header announced.
    EXPECT_LT(whole.PcmSize(), file.PcmLength());

    SoundSample stream(false, 1, 1.0f);
    ASSERT_EQ(stream.OpenStream(WideString("Damaged")), 1);
    const std::uint8_t* data = nullptr;
    int pieces = 0;
    while (stream.ReadStreamPiece(data) != 0) ASSERT_LT(++pieces, 100);
    // The stream ends at exactly the number of bytes the whole load kept, and its total is
    // corrected to that number.
    EXPECT_EQ(stream.StreamPosition(), whole.PcmSize());
    EXPECT_EQ(stream.StreamTotal(), whole.PcmSize());
    // Reading again after the end still gives 0.
    EXPECT_EQ(stream.ReadStreamPiece(data), 0u);
}

TEST_F(SoundFileTest, SamplesKeepTheirFormatAndStreamInPiecesOf64KB) {
    const std::string pcm = testsupport::Pcm16(testsupport::Sine(80000, 0.3, 100.0));  // 160000 bytes
    PutSound("Long.wav", MakeWav(1, 44100, 16, pcm));
    PutSound("Odd.wav", RiffWave(RiffChunk("fmt ", FormatBytes(0xFFFE, 2, 8000, 16, ExtensibleExtra(16, 1))) +
                                 RiffChunk("data", "\x01\x02\x03\x04")));
    PutSound("Phone.wav", RiffWave(RiffChunk("fmt ", FormatBytes(6, 1, 8000, 8, "")) + RiffChunk("data", "\xd5")));

    // The first two arguments come back below as ReplacesOwnVoice and VoiceLimit.
    SoundSample whole(true, 3, 0.5f);
    ASSERT_EQ(whole.LoadWhole(WideString("Long")), 1);
    EXPECT_EQ(whole.Kind(), SoundSample::kKindWhole);
    EXPECT_EQ(whole.GetSampleRate(), 44100);
    EXPECT_EQ(whole.GetBitsPerSample(), 16);
    EXPECT_EQ(whole.GetChannels(), 1);
    EXPECT_EQ(whole.VoiceLimit(), 3);
    EXPECT_TRUE(whole.ReplacesOwnVoice());
    // A whole sample reports 0 seconds. A stream reports the seconds read so far, as checked in
    // the loop below.
    EXPECT_EQ(whole.GetLengthSeconds(), 0.0);
    ASSERT_EQ(whole.PcmSize(), pcm.size());
    EXPECT_EQ(std::memcmp(whole.Pcm(), pcm.data(), pcm.size()), 0);

    SoundSample odd(false, 1, 1.0f);
    ASSERT_EQ(odd.LoadWhole(WideString("Odd")), 1);
    EXPECT_EQ(odd.Format().formatTag, 0xFFFE);
    const std::string extra = ExtensibleExtra(16, 1);
    // The 22 extensible bytes pass through unchanged.
    EXPECT_EQ(odd.FormatExtra(), (std::vector<std::uint8_t>(extra.begin(), extra.end())));
    // An A-law sound is no sound at all to the voices: loading fails as for a missing file.
    SoundSample phone(false, 1, 1.0f);
    EXPECT_EQ(phone.LoadWhole(WideString("Phone")), 0);
    EXPECT_EQ(phone.OpenStream(WideString("Phone")), 0);

    SoundSample stream(false, 3, 0.5f);
    ASSERT_EQ(stream.OpenStream(WideString("Long")), 1);
    EXPECT_EQ(stream.Kind(), SoundSample::kKindStream);
    // Asked for 3 voices, but a stream reports 1.
    EXPECT_EQ(stream.VoiceLimit(), 1);
    EXPECT_EQ(stream.StreamTotal(), pcm.size());
    std::string joined;
    std::vector<std::size_t> sizes;
    std::vector<int> indexes;
    const std::uint8_t* data = nullptr;
    while (std::size_t n = stream.ReadStreamPiece(data)) {
        indexes.push_back(stream.StreamBufferIndex());
        joined.append(reinterpret_cast<const char*>(data), n);
        sizes.push_back(n);
        // Bytes so far ÷ 2 bytes ÷ 44100 Hz: after the first piece, 65536 / 2 / 44100 ≈ 0.743 s.
        EXPECT_DOUBLE_EQ(stream.GetLengthSeconds(), static_cast<double>(joined.size()) / 2 / 44100);
        // Advances the buffer index, which is recorded as 0, 1, 2.
        stream.NextStreamBuffer();
    }
    // 160000 = 65536 + 65536 + 28928.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{65536, 65536, 160000 - 2 * 65536}));
    EXPECT_EQ(indexes, (std::vector<int>{0, 1, 2}));
    EXPECT_TRUE(joined == pcm);
    // Rewind resets both the position and the buffer index, and the first piece is again 64 KB
    // from the start.
    stream.Rewind();
    EXPECT_EQ(stream.StreamPosition(), 0u);
    EXPECT_EQ(stream.StreamBufferIndex(), 0);
    ASSERT_EQ(stream.ReadStreamPiece(data), 65536u);
    EXPECT_EQ(std::memcmp(data, pcm.data(), 65536), 0);
}

}  // namespace
