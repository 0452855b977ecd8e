/*
 * Tests the zip reader through PosixZipArchive, which opens a path, and through the in-memory
 * archive that OpenInMemory builds from the same ZipImage bytes. ZipWriter assembles each fixture
 * and reports where its end record, directory and local headers lie. With those offsets the tests
 * change exact fields through PutU16 and PutU32, then check whether the archive refuses the whole
 * directory or only the one damaged entry. Lookups go through Find, which must match names
 * whatever their letter case and slash direction. Opening again, or failing to open, replaces
 * whatever the archive held before.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/posix_zip_archive.h"
#include "engine/platform/zip_name.h"
#include "support/temp_folder.h"
#include "zip_test_helpers.h"

namespace {

using namespace engine;
using testsupport::GetU16;
using testsupport::GetU32;
using testsupport::PutU16;
using testsupport::PutU32;
using testsupport::TempFolder;
using testsupport::ZipEntryRecipe;
using testsupport::ZipImage;
using testsupport::ZipWriter;
using ziptest::Find;
using ziptest::OpenInMemory;
using ziptest::RandomBytes;
using ziptest::RecordOffset;

// Fills a recipe for ZipWriter::Add; method is the ZIP compression number (0 stored, 8 deflated),
// and localExtra is handed over as the entry's local extra field.
ZipEntryRecipe Entry(std::string name, std::string data, std::uint16_t method, bool descriptor = false,
                  std::string localExtra = {}) {
    ZipEntryRecipe s;
    s.name = std::move(name);
    s.data = std::move(data);
    s.method = method;
    s.dataDescriptor = descriptor;
    s.localExtra = std::move(localExtra);
    return s;
}

// Covers stored and deflated entries, data descriptors, a local extra field and empty entries, and
// runs the same checks on the on-disk and in-memory readers so both must agree byte for byte.
TEST(ZipArchive, ReadsEveryKindOfEntryFromFileAndMemory) {
    const std::string text(5000, 'q');
    const std::string random = RandomBytes(70000, 7);
    // The order here is the directory order that the loop below checks by index.
    const std::vector<ZipEntryRecipe> entries = {
        Entry("a/stored.txt", "stored bytes", 0),
        Entry("b/deflated.txt", text, 8),
        Entry("b/random.bin", random, 8),
        Entry("c/descriptor-deflated.bin", random.substr(0, 3000) + text, 8, true),
        Entry("c/descriptor-stored.bin", "plain", 0, true),
        Entry("d/local-extra.txt", "after the extra field", 8, false, std::string(37, 'E')),
        Entry("e/empty-stored", "", 0),
        Entry("e/empty-deflated", "", 8),
    };
    ZipWriter writer;
    for (const ZipEntryRecipe& s : entries) writer.Add(s);
    // The comment follows the end record's fixed part, so endRecordOffset is not simply the file
    // size minus the record.
    const ZipImage image = writer.SetComment("fixture").Build();

    TempFolder folder;
    ASSERT_TRUE(folder.Write("fixture.zip", image.bytes.data(), image.bytes.size()));
    auto onDisk = std::make_unique<PosixZipArchive>();
    // Open reports success as 1 and failure as 0, as the later tests also expect.
    ASSERT_EQ(onDisk->Open(folder.File("fixture.zip")), 1);
    EXPECT_EQ(onDisk->Path(), folder.File("fixture.zip"));
    bool opened = false;
    // The archive is returned even when opening fails, which the damage tests rely on to inspect a
    // refused archive.
    auto inMemory = OpenInMemory(image, &opened);
    ASSERT_TRUE(opened);

    // Both readers are walked through the ZipArchive base, so every check below runs on each
    // implementation alike.
    for (const ZipArchive* archive : {static_cast<const ZipArchive*>(onDisk.get()), static_cast<const ZipArchive*>(inMemory.get())}) {
        ASSERT_EQ(archive->EntryCount(), entries.size());
        // The position must equal where the writer put the record, not just any signature found in
        // the bytes.
        EXPECT_EQ(archive->EndRecordPosition(), static_cast<std::int64_t>(image.endRecordOffset));
        for (std::uint32_t i = 0; i < entries.size(); ++i) {
            // Names come back in the normalised form NormaliseZipName gives, not as written.
            EXPECT_EQ(archive->EntryName(i), NormaliseZipName(entries[i].name));
            // Find goes by name while ExtractEntry goes by index; both must yield the same bytes,
            // the two empty entries included.
            EXPECT_EQ(Find(*archive, entries[i].name), entries[i].data) << entries[i].name;
            std::uint32_t size = 0;
            auto data = archive->ExtractEntry(i, size);
            ASSERT_NE(data, nullptr) << entries[i].name;
            EXPECT_EQ(std::string(reinterpret_cast<const char*>(data.get()), size), entries[i].data);
        }
        // Starting at 99 lets the next check prove that an out-of-range index resets the size to
        // 0.
        std::uint32_t size = 99;
        EXPECT_EQ(archive->ExtractEntry(static_cast<std::uint32_t>(entries.size()), size), nullptr);
        EXPECT_EQ(size, 0u);
        // One past the last index also yields an empty name rather than failing.
        EXPECT_EQ(archive->EntryName(static_cast<std::uint32_t>(entries.size())), "");
    }
}

TEST(ZipArchive, LookupIgnoresLetterCaseAndSeparator) {
    const ZipImage image = ZipWriter().Add("data/Models/tank.mdl", "tank").Add("data/other.txt", "other").Build();
    auto archive = OpenInMemory(image);
    // Upper case, backslashes, and a mix of both separators all resolve to the one stored name.
    for (const char* path : {"DATA/MODELS/TANK.MDL", "Data\\models\\Tank.MDL", "data\\MODELS/tank.mdl"}) {
        EXPECT_EQ(Find(*archive, path), "tank") << path;
    }
    // Matching covers the whole name: a prefix or a trailing space does not match, and an empty
    // name finds nothing.
    EXPECT_EQ(Find(*archive, "data/models/tank.md"), std::nullopt);
    EXPECT_EQ(Find(*archive, "data/models/tank.mdl "), std::nullopt);
    EXPECT_EQ(Find(*archive, ""), std::nullopt);
}

// Both orders of adding the two names are tried, so the answer cannot depend on which one was
// stored first.
TEST(ZipArchive, NamesWithTheSameKeyEachGetTheirOwnBytes) {
    for (bool rbhdFirst : {true, false}) {
        ZipWriter writer;
        if (rbhdFirst) writer.Add("data/rbhdnmuh.txt", "first");
        writer.Add("DATA/PTDXDICB.TXT", "second");
        if (!rbhdFirst) writer.Add("data/rbhdnmuh.txt", "first");
        auto archive = OpenInMemory(writer.Build());
        EXPECT_EQ(Find(*archive, "DATA/RBHDNMUH.TXT"), "first");
        EXPECT_EQ(Find(*archive, "data\\ptdxdicb.txt"), "second");
    }
    // A name missing from the archive is not answered by another name with its key.
    auto archive = OpenInMemory(ZipWriter().Add("DATA/PTDXDICB.TXT", "second").Build());
    EXPECT_EQ(Find(*archive, "DATA/RBHDNMUH.TXT"), std::nullopt);
}

TEST(ZipArchive, OfTwoEqualNamesTheEarlierWins) {
    // The second name differs only in case and is stored, so both normalise alike and Find must
    // return the earlier entry's bytes.
    auto archive = OpenInMemory(ZipWriter().Add("Units.txt", "earlier").Add("UNITS.TXT", "later", 0).Build());
    EXPECT_EQ(Find(*archive, "units.txt"), "earlier");
}

// An empty archive: the end record alone.
ZipImage EmptyArchive() { return ZipWriter().Build(); }

TEST(ZipArchive, EndRecordIsFoundOnlyWhereItCanBe) {
    // Below 22 bytes, or with no signature in reach, nothing opens.
    std::vector<std::uint8_t> shortFile = EmptyArchive().bytes;
    // The empty archive is exactly the end record, so dropping one byte leaves too little for any
    // record.
    ASSERT_EQ(shortFile.size(), 22u);
    shortFile.pop_back();
    // No bytes, 21 bytes, 22 zero bytes with no signature, and 5000 'P' bytes whose repeated first
    // signature letter must not be taken for a signature.
    for (const std::vector<std::uint8_t>& bytes : {std::vector<std::uint8_t>{}, shortFile,
                                                   std::vector<std::uint8_t>(22, 0), std::vector<std::uint8_t>(5000, 'P')}) {
        MemoryZipArchive archive(bytes.data(), bytes.size());
        EXPECT_EQ(archive.Open("x"), 0) << bytes.size();
        // FindEndOfDirectory answers -1 after each failed open.
        EXPECT_EQ(archive.FindEndOfDirectory(), -1);
    }

    // A zero-entry archive still opens; lookups simply miss.
    auto empty = OpenInMemory(EmptyArchive());
    EXPECT_EQ(empty->EntryCount(), 0u);
    EXPECT_EQ(Find(*empty, "anything"), std::nullopt);

    // A comment pushes the record back; lengths 4097 to 4099 put the signature across the end of the
    // first 4 KiB stretch before the record's last possible place.
    for (std::size_t length : {1u, 4095u, 4096u, 4097u, 4098u, 4099u, 65535u}) {
        // A one-byte entry keeps the directory small, so only the comment length moves the record.
        const ZipImage image = ZipWriter().Add("a.txt", "A").SetComment(std::string(length, 'c')).Build();
        bool opened = false;
        auto archive = OpenInMemory(image, &opened);
        ASSERT_TRUE(opened) << length;
        EXPECT_EQ(archive->EndRecordPosition(), static_cast<std::int64_t>(image.endRecordOffset));
        // EndRecord points at the record's first byte, where its signature starts.
        EXPECT_EQ(archive->EndRecord()[0], 'P');
        EXPECT_EQ(Find(*archive, "A.TXT"), "A");
    }

}

// The search steps back 4 KiB at a time from the record's last place and takes a step while the step's end is
// within 65587 bytes of the file's end: the 17th step ends 65536 bytes before that place and starts 69632 before
// it. Bytes after the record move it back; a record that far back is still found, one byte further is not.
TEST(ZipArchive, EndRecordSearchReachesTheStartOfItsLastStep) {
    // Trailing zero bytes act like a comment pushing the record back: with 69632 it starts exactly
    // at the last step's start and is found, with 69633 it starts one byte earlier and is not.
    const struct {
        std::size_t trailing;
        bool opens;
    } cases[] = {
        {0, true},          {4096, true},       {4097, true},       {65535, true},      {65565, true},
        {65566, true},      {65567, true},      {69630, true},      {69631, true},      {69632, true},
        {69633, false},     {69634, false},     {73728, false},
    };
    for (const auto& c : cases) {
        // A large entry in front keeps the reach from being cut short by the start of the file.
        ZipImage image = ZipWriter().Add("pad.bin", std::string(80000, 'p'), 0).Add("a.txt", "A").Build();
        // The bytes go after the record while its comment length stays zero.
        image.bytes.resize(image.bytes.size() + c.trailing, 0);
        bool opened = false;
        auto archive = OpenInMemory(image, &opened);
        EXPECT_EQ(opened, c.opens) << c.trailing;
        if (opened) {
            EXPECT_EQ(archive->EndRecordPosition(), static_cast<std::int64_t>(image.endRecordOffset)) << c.trailing;
            EXPECT_EQ(Find(*archive, "a.txt"), "A") << c.trailing;
        }
    }

    // A signature that runs over the end of a 4 KiB step is found, the step's last bytes coming from the one
    // read before it.
    for (std::size_t trailing : {4093u, 4094u, 4095u, 8189u, 8190u, 8191u}) {
        // Trailing lengths come in threes just short of one and two 4 KiB steps; no padding entry
        // is needed here.
        ZipImage image = ZipWriter().Add("a.txt", "A").Build();
        image.bytes.resize(image.bytes.size() + trailing, 0);
        bool opened = false;
        auto archive = OpenInMemory(image, &opened);
        EXPECT_TRUE(opened) << trailing;
        EXPECT_EQ(archive->EndRecordPosition(), static_cast<std::int64_t>(image.endRecordOffset)) << trailing;
    }
}

// A built archive of three entries with one change applied to its bytes.
struct Damage {
    // Label printed beside a failing expectation.
    const char* what;
    // Changes the copy's bytes; it receives the undamaged image, so offsets stay those of the
    // original layout even after a damage removes bytes.
    std::function<void(const ZipImage&, std::vector<std::uint8_t>&)> apply;
};

// The second entry is stored (method 0), the others use Add's default; the damage tables refer to
// them as entries 0, 1 and 2.
ZipImage ThreeEntries() {
    return ZipWriter()
        .Add("first.txt", "first entry, deflated")
        .Add("second.bin", "second entry, stored", 0)
        .Add("third.txt", std::string(3000, 't'))
        .Build();
}

TEST(ZipArchive, DamagedDirectoryIsRefused) {
    // Offsets of the entry count and directory size within the end record.
    const std::size_t kCount = 10, kSize = 12;
    // Each damage breaks one rule of the directory: its size must fit before the end record and
    // match the records exactly, the count must equal the records, every record needs its
    // signature, and each record's lengths must land the next record where it starts.
    const Damage damages[] = {
        {"directory larger than the space before the end record",
         [](const ZipImage& im, auto& b) { PutU32(b, im.endRecordOffset + kSize, im.endRecordOffset + 1); }},
        {"directory size short by one byte",
         [](const ZipImage& im, auto& b) { PutU32(b, im.endRecordOffset + kSize, GetU32(b, im.endRecordOffset + kSize) - 1); }},
        {"directory size long by one byte",
         [](const ZipImage& im, auto& b) { PutU32(b, im.endRecordOffset + kSize, GetU32(b, im.endRecordOffset + kSize) + 1); }},
        {"count above the records", [](const ZipImage& im, auto& b) { PutU16(b, im.endRecordOffset + kCount, 4); }},
        {"count below the records", [](const ZipImage& im, auto& b) { PutU16(b, im.endRecordOffset + kCount, 2); }},
        {"bad record signature", [](const ZipImage& im, auto& b) { b[RecordOffset(im, 1)] = 'X'; }},
        {"name length running past the directory",
         [](const ZipImage& im, auto& b) { PutU16(b, RecordOffset(im, 2) + 28, 200); }},
        {"name length that misplaces the next record",
         [](const ZipImage& im, auto& b) { PutU16(b, RecordOffset(im, 0) + 28, GetU16(b, RecordOffset(im, 0) + 28) + 1); }},
        {"extra and comment lengths past the directory",
         [](const ZipImage& im, auto& b) { PutU16(b, RecordOffset(im, 2) + 30, 0xFFFF); PutU16(b, RecordOffset(im, 2) + 32, 0xFFFF); }},
        {"file cut inside the directory", [](const ZipImage& im, auto& b) {
             // Removing ten bytes inside the directory shifts the end record back, so the stored
             // directory offset and size no longer fit the file.
             b.erase(b.begin() + static_cast<std::ptrdiff_t>(im.directoryOffset + 10),
                     b.begin() + static_cast<std::ptrdiff_t>(im.directoryOffset + 20));
         }},
    };
    const ZipImage base = ThreeEntries();
    // The undamaged base must open, so every refusal below comes from its one damage.
    ASSERT_TRUE([&] { bool ok = false; OpenInMemory(base, &ok); return ok; }());
    for (const Damage& d : damages) {
        // Each damage works on its own copy of the base.
        ZipImage image = base;
        d.apply(base, image.bytes);
        // Starting true means the expectation sees a false actually written back.
        bool opened = true;
        auto archive = OpenInMemory(image, &opened);
        EXPECT_FALSE(opened) << d.what;
        // A refused directory leaves no entries, not a partly read list.
        EXPECT_EQ(archive->EntryCount(), 0u) << d.what;
        EXPECT_EQ(Find(*archive, "first.txt"), std::nullopt) << d.what;
    }
}

TEST(ZipArchive, DamagedEntryDoesNotExtractAndSparesTheOthers) {
    // Record fields: method 10, compressed size 20, uncompressed size 24, local header offset 42.
    // Local header fields: name length 26, extra length 28.
    const auto record = [](const ZipImage& im, std::size_t entry, std::size_t field) { return RecordOffset(im, entry) + field; };
    // Local header offsets come from the writer, not from the possibly damaged directory.
    const auto local = [](const ZipImage& im, std::size_t entry, std::size_t field) { return im.localHeaderOffsets[entry] + field; };
    // Entry 0 damages: an unsupported method number, local header offsets or lengths that leave
    // the file, and deflate data that ends early, decodes to more or fewer bytes than the
    // directory size, or cannot be decoded.
    const Damage firstEntry[] = {
        {"method 12", [&](const ZipImage& im, auto& b) { PutU16(b, record(im, 0, 10), 12); }},
        {"local header past the end", [&](const ZipImage& im, auto& b) { PutU32(b, record(im, 0, 42), 0xFFFFFFF0u); }},
        {"local header in the last bytes", [&](const ZipImage& im, auto& b) { PutU32(b, record(im, 0, 42), static_cast<std::uint32_t>(b.size() - 10)); }},
        {"local header offset at the directory", [&](const ZipImage& im, auto& b) { PutU32(b, record(im, 0, 42), static_cast<std::uint32_t>(im.directoryOffset)); }},
        {"compressed size past the end", [&](const ZipImage& im, auto& b) { PutU32(b, record(im, 0, 20), 0x7FFFFFFFu); }},
        {"local name length past the end", [&](const ZipImage& im, auto& b) { PutU16(b, local(im, 0, 26), 0xFFFF); }},
        {"size beyond what deflate can reach",
         [&](const ZipImage& im, auto& b) { PutU32(b, record(im, 0, 24), GetU32(b, record(im, 0, 20)) * 1032 + 65); }},
        {"stream shorter than the size", [&](const ZipImage& im, auto& b) { PutU32(b, record(im, 0, 24), GetU32(b, record(im, 0, 24)) + 1); }},
        {"stream longer than the size", [&](const ZipImage& im, auto& b) { PutU32(b, record(im, 0, 24), GetU32(b, record(im, 0, 24)) - 1); }},
        {"compressed size cutting the stream", [&](const ZipImage& im, auto& b) { PutU32(b, record(im, 0, 20), GetU32(b, record(im, 0, 20)) - 2); }},
        {"broken deflate data", [&](const ZipImage& im, auto& b) { b[local(im, 0, 30 + 9)] = 0xFF; }},
    };
    // Entry 1 damages: stored bytes need equal compressed and uncompressed sizes, must fit in the
    // file, and need a local header signature.
    const Damage secondEntry[] = {
        {"stored with unequal sizes", [&](const ZipImage& im, auto& b) { PutU32(b, record(im, 1, 24), GetU32(b, record(im, 1, 24)) - 1); }},
        {"stored size past the end",
         [&](const ZipImage& im, auto& b) { PutU32(b, record(im, 1, 20), 0x10000000u); PutU32(b, record(im, 1, 24), 0x10000000u); }},
        {"bad local signature", [&](const ZipImage& im, auto& b) { b[local(im, 1, 0)] = 'X'; }},
    };
    const ZipImage base = ThreeEntries();
    // Each damage still lets the directory open; only the damaged entry is lost, by name and by
    // index, and third.txt still reads.
    const auto check = [&](const Damage& d, std::uint32_t damaged, const char* name) {
        ZipImage image = base;
        d.apply(base, image.bytes);
        bool opened = false;
        auto archive = OpenInMemory(image, &opened);
        ASSERT_TRUE(opened) << d.what;
        EXPECT_EQ(Find(*archive, name), std::nullopt) << d.what;
        // Starting at 5 proves a failed extract resets the size to 0.
        std::uint32_t size = 5;
        EXPECT_EQ(archive->ExtractEntry(damaged, size), nullptr) << d.what;
        EXPECT_EQ(size, 0u);
        EXPECT_EQ(Find(*archive, "third.txt"), std::string(3000, 't')) << d.what;
    };
    for (const Damage& d : firstEntry) check(d, 0, "first.txt");
    for (const Damage& d : secondEntry) check(d, 1, "second.bin");
}

// One flipped bit in an entry's bytes (inside a deflate stream's stored block, where it still decodes to the
// right size, or in a stored entry), or a CRC-32 in the directory that does not belong to the bytes: the
// entry is refused as damaged and the others still read. Read from a real file.
TEST(ZipArchive, EntryWhoseBytesDoNotMatchTheirCrcIsRefused) {
    const std::string model = RandomBytes(4000, 11);  // does not compress: deflate stores it
    const std::string sound = RandomBytes(2000, 12);
    const std::string text(3000, 't');
    const ZipImage base =
        ZipWriter().Add("model.mdl", model).Add("sound.wav", sound, 0).Add("text.txt", text).Build();
    // Entry data begins after the 30-byte local header plus its name and extra fields, whose
    // lengths sit at 26 and 28.
    const auto dataOffset = [&](std::size_t entry) {
        const std::size_t local = base.localHeaderOffsets[entry];
        return local + 30 + GetU16(base.bytes, local + 26) + GetU16(base.bytes, local + 28);
    };
    struct Case {
        const char* what;
        std::size_t entry;
        std::function<void(std::vector<std::uint8_t>&)> damage;
    };
    // Entry 2's bytes stay intact and only its directory CRC changes, so the check must compare
    // against the directory's value.
    const Case cases[] = {
        {"a bit of a deflated entry", 0, [&](auto& b) { b[dataOffset(0) + 5 + 1500] ^= 0x08; }},
        {"a bit of a stored entry", 1, [&](auto& b) { b[dataOffset(1) + 700] ^= 0x01; }},
        {"the directory's CRC of a deflated entry", 2,
         [&](auto& b) { PutU32(b, RecordOffset(base, 2) + 16, GetU32(b, RecordOffset(base, 2) + 16) ^ 1u); }},
    };
    const std::string names[] = {"model.mdl", "sound.wav", "text.txt"};
    const std::string contents[] = {model, sound, text};
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ZipImage image = base;
        c.damage(image.bytes);
        // Each case rewrites the same file and a fresh archive opens it, so nothing carries over
        // between cases.
        ASSERT_TRUE(folder.Write("DataPC.zip", image.bytes.data(), image.bytes.size()));
        PosixZipArchive archive;
        ASSERT_EQ(archive.Open(folder.File("DataPC.zip")), 1);
        // The damaged entry fails by name and by index; the other two must still give their exact
        // bytes.
        for (std::size_t i = 0; i < 3; ++i) {
            if (i == c.entry) {
                EXPECT_FALSE(Find(archive, names[i]).has_value()) << names[i];
                std::uint32_t size = 5;
                EXPECT_TRUE(archive.ExtractEntry(static_cast<std::uint32_t>(i), size) == nullptr);
                EXPECT_EQ(size, 0u);
            } else {
                EXPECT_EQ(Find(archive, names[i]), contents[i]) << names[i];
            }
        }
    }
}

TEST(ZipArchive, FileThatIsMissingOrAFolderDoesNotOpen) {
    TempFolder folder;
    PosixZipArchive archive;
    EXPECT_EQ(archive.Open(folder.File("missing.zip")), 0);
    // A folder with a zip name exists but is not a readable archive; Open must fail.
    std::filesystem::create_directory(folder.Path() / "folder.zip");
    EXPECT_EQ(archive.Open(folder.File("folder.zip")), 0);
    // After the failed opens nothing is listed.
    EXPECT_EQ(archive.EntryCount(), 0u);
}

TEST(ZipArchive, OpeningAgainReplacesWhatWasRead) {
    TempFolder folder;
    const ZipImage one = ZipWriter().Add("one.txt", "1").Build();
    const ZipImage two = ZipWriter().Add("two.txt", "2").Add("three.txt", "3").Build();
    ASSERT_TRUE(folder.Write("one.zip", one.bytes.data(), one.bytes.size()));
    ASSERT_TRUE(folder.Write("two.zip", two.bytes.data(), two.bytes.size()));
    PosixZipArchive archive;
    ASSERT_EQ(archive.Open(folder.File("one.zip")), 1);
    // The second Open drops one.txt entirely; entries are not merged.
    ASSERT_EQ(archive.Open(folder.File("two.zip")), 1);
    EXPECT_EQ(archive.EntryCount(), 2u);
    EXPECT_EQ(Find(archive, "one.txt"), std::nullopt);
    EXPECT_EQ(Find(archive, "three.txt"), "3");
    // A failed Open also clears what the last good one read.
    EXPECT_EQ(archive.Open(folder.File("missing.zip")), 0);
    EXPECT_EQ(Find(archive, "three.txt"), std::nullopt);
}

}  // namespace
