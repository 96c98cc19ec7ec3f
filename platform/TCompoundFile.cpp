#include "TCompoundFile.h"

#include "TFileReplacement.h"
#include "TStorage.h"
#include "paths.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-input.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-output-stdio.h>
#include <gsf/gsf-output.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace platform {
namespace {

constexpr uint8_t kSignature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
constexpr uint64_t kHeaderSize = 512;
constexpr uint32_t kUnusedSector = 0xFFFFFFFF;
constexpr uint32_t kHeaderFatSlots = 109;
// Header fields (MS-CFB 2.2).
constexpr size_t kSectorShiftAt = 0x1E;
constexpr size_t kMiniSectorShiftAt = 0x20;
constexpr size_t kFatSectorCountAt = 0x2C;
constexpr size_t kDirectoryStartAt = 0x30;
constexpr size_t kMiniCutoffAt = 0x38;
constexpr size_t kDifatStartAt = 0x44;
constexpr size_t kDifatCountAt = 0x48;
constexpr size_t kHeaderFatAt = 0x4C;
constexpr uint32_t kDirectoryEntrySize = 128;
constexpr size_t kEntryTypeAt = 0x42;
constexpr uint8_t kRootEntryType = 5;
// libgsf's reader descends one level of recursion per directory entry of a sibling
// chain, so that some tens of thousands of entries exhaust the stack. Label files
// hold a few dozen elements.
constexpr uint64_t kMaxDirectoryEntries = 4096;

void initGsf() {
    static std::once_flag once;
    std::call_once(once, [] { gsf_init(); });
}

uint16_t le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

bool readAt(GsfInput* input, uint64_t offset, size_t count, uint8_t* buffer) {
    return !gsf_input_seek(input, static_cast<gsf_off_t>(offset), G_SEEK_SET) &&
           gsf_input_read(input, count, buffer) != nullptr;
}

// Checks what libgsf's reader takes on trust: the sector sizes the format defines
// (512 or 4096 bytes, mini sectors of 64 bytes, mini stream cutoff 4096) and a
// directory small enough to walk.
StgResult checkStructure(GsfInput* input) {
    const auto size = static_cast<uint64_t>(gsf_input_size(input));
    uint8_t header[kHeaderSize];
    if (size < sizeof kSignature || !readAt(input, 0, sizeof kSignature, header) ||
        std::memcmp(header, kSignature, sizeof kSignature) != 0)
        return StgResult::NotCompoundFile;
    if (size < kHeaderSize || !readAt(input, 0, kHeaderSize, header)) return StgResult::Corrupt;
    const uint16_t sectorShift = le16(header + kSectorShiftAt);
    if ((sectorShift != 9 && sectorShift != 12) || le16(header + kMiniSectorShiftAt) != 6 ||
        le32(header + kMiniCutoffAt) != 4096)
        return StgResult::Corrupt;
    const uint64_t sectorSize = uint64_t{1} << sectorShift;
    const uint64_t dataStart = std::max(kHeaderSize, sectorSize);
    if (size < dataStart + sectorSize) return StgResult::Corrupt;
    const uint64_t sectors = (size - dataStart + sectorSize - 1) / sectorSize;
    const uint32_t fatSectorCount = le32(header + kFatSectorCountAt);
    if (fatSectorCount == 0 || fatSectorCount > sectors) return StgResult::Corrupt;

    // Where the allocation table lies: the header's slots, then the DIFAT chain.
    const uint32_t perSector = static_cast<uint32_t>(sectorSize / 4);
    std::vector<uint32_t> fatSectors;
    fatSectors.reserve(fatSectorCount);
    for (uint32_t i = 0; i < std::min(fatSectorCount, kHeaderFatSlots); ++i)
        fatSectors.push_back(le32(header + kHeaderFatAt + 4 * i));
    std::vector<uint8_t> sector(sectorSize);
    uint32_t difat = le32(header + kDifatStartAt);
    const uint32_t difatCount = le32(header + kDifatCountAt);
    for (uint32_t n = 0; fatSectors.size() < fatSectorCount; ++n) {
        if (n >= difatCount || difat >= sectors ||
            !readAt(input, dataStart + difat * sectorSize, sector.size(), sector.data()))
            return StgResult::Corrupt;
        for (uint32_t i = 0; i + 1 < perSector && fatSectors.size() < fatSectorCount; ++i)
            fatSectors.push_back(le32(sector.data() + 4 * i));
        difat = le32(sector.data() + sectorSize - 4);
    }

    // The directory chain, followed as the reader does: it ends at the first index
    // outside the table. A cycle shows as a chain longer than allowed.
    const uint64_t tableEntries = uint64_t{fatSectorCount} * perSector;
    const uint64_t entriesPerSector = sectorSize / kDirectoryEntrySize;
    uint64_t entries = 0;
    for (uint32_t s = le32(header + kDirectoryStartAt); s < tableEntries;) {
        entries += entriesPerSector;
        if (entries > kMaxDirectoryEntries) return StgResult::Corrupt;
        const uint32_t fatSector = fatSectors[s / perSector];
        if (fatSector == kUnusedSector) break;
        uint8_t next[4];
        if (fatSector >= sectors || !readAt(input, dataStart + fatSector * sectorSize + (s % perSector) * 4, 4, next))
            return StgResult::Corrupt;
        s = le32(next);
    }
    if (entries == 0) return StgResult::Corrupt;
    // The first entry is the root; libgsf reads a file whose first entry is anything
    // else with a warning and loses track of the entries it made for it.
    const uint32_t first = le32(header + kDirectoryStartAt);
    uint8_t type = 0;
    if (first >= sectors || !readAt(input, dataStart + first * sectorSize + kEntryTypeAt, 1, &type) ||
        type != kRootEntryType)
        return StgResult::Corrupt;
    return StgResult::Ok;
}

StgResult openInfile(GsfInput* input, GsfInfile*& infile) {
    if (StgResult r = checkStructure(input); r != StgResult::Ok) return r;
    GError* error = nullptr;
    infile = gsf_infile_msole_new(input, &error);
    if (error) g_error_free(error);
    return infile ? StgResult::Ok : StgResult::Corrupt;
}

StgResult openWritten(const std::string& path, GsfInfile*& infile) {
    FILE* f = std::fopen(path.c_str(), "rbe");
    if (!f) return StgResult::WriteFault;
    GsfInput* input = gsf_input_stdio_new_FILE(path.c_str(), f, FALSE);
    if (!input) {
        std::fclose(f);
        return StgResult::WriteFault;
    }
    StgResult r = openInfile(input, infile);
    g_object_unref(input);
    return r == StgResult::Ok ? r : StgResult::WriteFault;
}

}  // namespace

TCompoundFile::TCompoundFile(std::string path, StgMode mode)
    : path_(std::move(path)), mode_(mode), root_(new TStorage(this, nullptr, QStringLiteral("Root Entry"))) {}

TCompoundFile::~TCompoundFile() {
    root_->Detach();
    if (base_) g_object_unref(base_);
}

// Takes over `input`.
StgResult TCompoundFile::Adopt(GsfInput* input) {
    GsfInfile* infile = nullptr;
    StgResult r = openInfile(input, infile);
    g_object_unref(input);
    if (r != StgResult::Ok) return r;
    if (r = root_->Rebind(infile, false, nullptr); r != StgResult::Ok) {
        g_object_unref(infile);
        return r;
    }
    base_ = infile;
    return StgResult::Ok;
}

StgResult TCompoundFile::Open(const std::string& path, StgMode mode, std::unique_ptr<TCompoundFile>& file) {
    initGsf();
    std::string native = NativePath(path);
    if (native.empty()) return StgResult::FileNotFound;
    struct stat st;
    if (::stat(native.c_str(), &st) != 0) return errno == EACCES ? StgResult::AccessDenied : StgResult::FileNotFound;
    if (!S_ISREG(st.st_mode)) return StgResult::NotCompoundFile;
    if (mode == StgMode::ReadWrite && ::access(native.c_str(), W_OK) != 0) return StgResult::AccessDenied;
    FILE* f = std::fopen(native.c_str(), "rbe");
    if (!f) return errno == EACCES ? StgResult::AccessDenied : StgResult::ReadFault;
    GsfInput* input = gsf_input_stdio_new_FILE(native.c_str(), f, FALSE);
    if (!input) {
        std::fclose(f);
        return StgResult::ReadFault;
    }
    std::unique_ptr<TCompoundFile> opened(new TCompoundFile(native, mode));
    if (StgResult r = opened->Adopt(input); r != StgResult::Ok) return r;
    file = std::move(opened);
    return StgResult::Ok;
}

StgResult TCompoundFile::Create(const std::string& path, std::unique_ptr<TCompoundFile>& file) {
    initGsf();
    std::string native = NativePath(path);
    if (native.empty()) return StgResult::FileNotFound;
    std::error_code ec;
    fs::path target(native);
    if (target.has_parent_path() && !fs::is_directory(target.parent_path(), ec)) return StgResult::FileNotFound;
    if (fs::is_directory(target, ec)) return StgResult::AccessDenied;
    file.reset(new TCompoundFile(native, StgMode::ReadWrite));
    return StgResult::Ok;
}

StgResult TCompoundFile::OpenImage(const std::string& image, StgMode mode, std::unique_ptr<TCompoundFile>& file) {
    initGsf();
    GsfInput* input =
        gsf_input_memory_new_clone(reinterpret_cast<const guint8*>(image.data()), static_cast<gsf_off_t>(image.size()));
    if (!input) return StgResult::NotCompoundFile;
    std::unique_ptr<TCompoundFile> opened(new TCompoundFile(std::string(), mode));
    if (StgResult r = opened->Adopt(input); r != StgResult::Ok) return r;
    file = std::move(opened);
    return StgResult::Ok;
}

std::unique_ptr<TCompoundFile> TCompoundFile::CreateInMemory() {
    initGsf();
    return std::unique_ptr<TCompoundFile>(new TCompoundFile(std::string(), StgMode::ReadWrite));
}

StgResult TCompoundFile::WriteTo(GsfOutput* sink) const {
    GsfOutfile* out = gsf_outfile_msole_new(sink);
    if (!out) return StgResult::WriteFault;
    StgResult r = root_->Write(out);
    // Closing the root writes the directory and tables and closes the sink.
    bool closed = gsf_output_close(GSF_OUTPUT(out));
    g_object_unref(out);
    if (r != StgResult::Ok) return r;
    return closed && !gsf_output_error(sink) ? StgResult::Ok : StgResult::WriteFault;
}

StgResult TCompoundFile::WriteImage(std::string& image) const {
    GsfOutput* sink = gsf_output_memory_new();
    StgResult r = WriteTo(sink);
    if (r == StgResult::Ok) {
        const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink));
        image.assign(reinterpret_cast<const char*>(bytes), static_cast<size_t>(gsf_output_size(sink)));
    }
    g_object_unref(sink);
    return r;
}

StgResult TCompoundFile::Commit() {
    commitError_.clear();
    if (!Writable()) return StgResult::AccessDenied;
    StgResult r = path_.empty() ? CommitToMemory() : CommitToFile();
    if (r == StgResult::Ok) modified_ = false;
    return r;
}

StgResult TCompoundFile::CommitToMemory() {
    GsfOutput* sink = gsf_output_memory_new();
    StgResult r = WriteTo(sink);
    if (r != StgResult::Ok) {
        g_object_unref(sink);
        return r;
    }
    const gsf_off_t size = gsf_output_size(sink);
    GsfInput* input = gsf_input_memory_new_clone(gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(sink)), size);
    g_object_unref(sink);
    GsfInfile* written = nullptr;
    r = openInfile(input, written);
    g_object_unref(input);
    if (r != StgResult::Ok) return StgResult::WriteFault;
    if (r = root_->Rebind(written, true, nullptr); r != StgResult::Ok) {
        g_object_unref(written);
        return StgResult::WriteFault;
    }
    if (base_) g_object_unref(base_);
    base_ = written;
    return StgResult::Ok;
}

StgResult TCompoundFile::CommitToFile() {
    TFileReplacement replacement(path_);
    GsfOutput* sink = replacement.Stream()
                          ? gsf_output_stdio_new_FILE(replacement.TemporaryPath().c_str(), replacement.Stream(), TRUE)
                          : nullptr;
    StgResult r = sink ? WriteTo(sink) : StgResult::WriteFault;
    if (sink) {
        // The stdio sink gives the system's error number as its error's code.
        if (const GError* error = gsf_output_error(sink)) replacement.Fail({error->code, std::generic_category()});
        g_object_unref(sink);
    }
    if (!replacement.Finish() && r == StgResult::Ok) r = StgResult::WriteFault;

    GsfInfile* written = nullptr;
    if (r == StgResult::Ok) r = openWritten(replacement.TemporaryPath(), written);
    if (r == StgResult::Ok)
        r = root_->Rebind(written, true, [&] { return replacement.Replace() ? StgResult::Ok : StgResult::WriteFault; });
    commitError_ = replacement.Error();
    if (r != StgResult::Ok) {
        if (written) g_object_unref(written);
        return r;
    }
    if (base_) g_object_unref(base_);
    base_ = written;
    return StgResult::Ok;
}

StgResult TCompoundFile::Revert() {
    if (!Writable()) return StgResult::Ok;
    if (base_) {
        if (StgResult r = root_->Rebind(base_, false, nullptr); r != StgResult::Ok) return r;
    } else {
        root_->Clear();
    }
    modified_ = false;
    return StgResult::Ok;
}

}  // namespace platform
