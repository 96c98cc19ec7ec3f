/*
 * Finds the version of an installed file by mapping it and looking for the version record in an
 * ELF section. ReadFileVersion takes size and time from the open file, then hands the mapped bytes
 * to FindElfSection, which picks the 32- or 64-bit layout and lets ElfImage walk the section
 * table. An ELF image without that section gets its version from the resolved library name. The
 * views passed between these steps point into the mapping, so results are copied into strings
 * before it goes.
 */
#include "file_version.h"

#include "install_paths.h"
#include "setup_languages.h"

#include "platform/version_record.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr uint8_t kElfClass32 = 1;
constexpr uint8_t kElfClass64 = 2;
constexpr uint8_t kElfLittleEndian = 1;
constexpr uint32_t kSectionNoBits = 8;       // SHT_NOBITS: no bytes in the file
constexpr uint16_t kSectionIndexEscape = 0xFFFF;  // SHN_XINDEX: the index lies in section 0

// Copies the bytes because a field may lie at an address not aligned for T. No bounds are checked,
// so the caller makes sure beforehand that the field lies inside the image.
template <typename T>
T readLE(std::string_view image, uint64_t at) {
    T value{};
    std::memcpy(&value, image.data() + at, sizeof value);
    return value;
}

// The offsets of the fields an ELF header and a section header hold, by class.
struct ElfLayout {
    uint64_t headerSize, sectionOffsetAt, sectionEntrySizeAt, sectionCountAt, namesIndexAt;
    uint64_t entrySize, typeAt, offsetAt, sizeAt, linkAt;
    bool wide;
};
constexpr ElfLayout kElf32 = {52, 0x20, 0x2E, 0x30, 0x32, 40, 4, 16, 20, 24, false};
constexpr ElfLayout kElf64 = {64, 0x28, 0x3A, 0x3C, 0x3E, 64, 4, 24, 32, 40, true};

uint64_t readWord(std::string_view image, uint64_t at, bool wide) {
    return wide ? readLE<uint64_t>(image, at) : readLE<uint32_t>(image, at);
}

// name is an offset into the table of names; link matters here for section 0, where it can carry
// the index of that table.
struct Section {
    uint32_t name, type, link;
    uint64_t offset, size;
};

// Open has to succeed before Find. The object borrows the image and the layout, so both must
// outlive it.
class ElfImage {
public:
    ElfImage(std::string_view image, const ElfLayout& layout) : image_(image), l_(layout) {}

    bool Open() {
        if (image_.size() < l_.headerSize) return false;
        tableOffset_ = readWord(image_, l_.sectionOffsetAt, l_.wide);
        entrySize_ = readLE<uint16_t>(image_, l_.sectionEntrySizeAt);
        count_ = readLE<uint16_t>(image_, l_.sectionCountAt);
        uint64_t namesIndex = readLE<uint16_t>(image_, l_.namesIndexAt);
        // A table offset of zero means no sections. The entry size is a divisor below, and an
        // entry shorter than the layout would let field reads run past it.
        if (tableOffset_ == 0 || entrySize_ < l_.entrySize) return false;
        // More sections than the header field holds: the count and the index lie in section 0.
        if (count_ == 0 || namesIndex == kSectionIndexEscape) {
            count_ = 1;
            Section first;
            if (!Entry(0, first)) return false;
            if (readLE<uint16_t>(image_, l_.sectionCountAt) == 0) count_ = first.size;
            if (namesIndex == kSectionIndexEscape) namesIndex = first.link;
        }
        // Dividing the room left keeps a huge count from overflowing a product, and the min keeps
        // the subtraction from wrapping. An image of 1000 bytes with its table at 800 and entries
        // of 64 has room for 3.
        if (count_ > (image_.size() - std::min<uint64_t>(tableOffset_, image_.size())) / entrySize_) return false;
        Section names;
        if (namesIndex >= count_ || !Entry(namesIndex, names) || !Contents(names, names_)) return false;
        return true;
    }

    std::optional<std::string_view> Find(std::string_view name) const {
        for (uint64_t i = 0; i < count_; ++i) {
            Section s;
            std::string_view contents;
            if (Entry(i, s) && s.name < names_.size() && NameAt(s.name) == name && Contents(s, contents))
                return contents;
        }
        return std::nullopt;
    }

private:
    // Bounded by the image and not by count_, since Open reads section 0 before the count is
    // known.
    bool Entry(uint64_t index, Section& s) const {
        if (tableOffset_ > image_.size()) return false;
        uint64_t room = image_.size() - tableOffset_;
        if (index >= room / entrySize_) return false;
        uint64_t at = tableOffset_ + index * entrySize_;
        s.name = readLE<uint32_t>(image_, at);
        s.type = readLE<uint32_t>(image_, at + l_.typeAt);
        s.offset = readWord(image_, at + l_.offsetAt, l_.wide);
        s.size = readWord(image_, at + l_.sizeAt, l_.wide);
        s.link = readLE<uint32_t>(image_, at + l_.linkAt);
        return true;
    }

    bool Contents(const Section& s, std::string_view& contents) const {
        // The size is compared with what follows the offset, because offset + size could wrap in
        // 64 bits.
        if (s.type == kSectionNoBits || s.offset > image_.size() || s.size > image_.size() - s.offset) return false;
        contents = image_.substr(s.offset, s.size);
        return true;
    }

    // A name ends at its zero; one that runs to the end of the table matches nothing.
    std::string_view NameAt(uint32_t offset) const {
        std::string_view rest = names_.substr(offset);
        size_t end = rest.find('\0');
        return end == std::string_view::npos ? std::string_view("\0", 1) : rest.substr(0, end);
    }

    std::string_view image_;
    const ElfLayout& l_;
    uint64_t tableOffset_ = 0, entrySize_ = 0, count_ = 0;
    std::string_view names_;
};

// A read-only view of a whole file, mapped.
class MappedFile {
public:
    MappedFile(int fd, size_t size) : size_(size) {
        // mmap refuses a length of zero. An empty or unmappable file shows as an empty view and
        // ends up without a version.
        if (size_ == 0) return;
        void* p = ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0);
        if (p != MAP_FAILED) data_ = p;
    }
    ~MappedFile() {
        if (data_) ::munmap(data_, size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;

    std::string_view View() const { return data_ ? std::string_view(static_cast<const char*>(data_), size_) : ""; }

private:
    void* data_ = nullptr;
    size_t size_;
};

// Each number packs two 16-bit parts, the higher first: 0x00060004 and 0x00020000 give 6.4.2.0.
std::string formatVersion(uint32_t ms, uint32_t ls) {
    char text[48];
    std::snprintf(text, sizeof text, "%u.%u.%u.%u", ms >> 16, ms & 0xFFFF, ls >> 16, ls & 0xFFFF);
    return text;
}

// A short section or a foreign signature leaves info as it is, and the library name is not tried
// afterwards because the section was found.
void readRecord(std::string_view section, bool wantLanguages, bool wantProductVersion, TFileVersionInfo& info) {
    if (section.size() < sizeof(TVersionRecord)) return;
    TVersionRecord record;
    std::memcpy(&record, section.data(), sizeof record);
    if (record.Signature != VERSION_RECORD_SIGNATURE) return;
    if (wantLanguages) info.LanguageNames = LanguageDisplayName(record.Language);
    if (!wantProductVersion) {
        info.Version = formatVersion(record.FileVersionMS, record.FileVersionLS);
    } else {
        // The field may be full to its last byte, so the copy gets its own terminator.
        record.ProductVersion[sizeof record.ProductVersion - 1] = '\0';
        info.Version = record.ProductVersion;
    }
}

// The version numbers after ".so." in the name the file's links resolve to.
std::string versionFromLibraryName(const std::string& path) {
    std::error_code ec;
    std::string name = std::filesystem::canonical(path, ec).filename().native();
    size_t at = name.find(".so.");
    if (ec || at == std::string::npos) return {};
    uint32_t parts[4] = {};
    int count = 0;
    const char* p = name.c_str() + at + 4;
    while (count < 4 && *p >= '0' && *p <= '9') {
        // Reading stops at 65535 or above, so value cannot overflow and is then clipped to 16
        // bits. From libx.so.6.4.2 the parts are 6, 4, 2 and 0; the last was not read and stays
        // zero.
        uint32_t value = 0;
        while (*p >= '0' && *p <= '9' && value < 0xFFFF) value = value * 10 + static_cast<uint32_t>(*p++ - '0');
        parts[count++] = std::min<uint32_t>(value, 0xFFFF);
        if (*p != '.') break;
        ++p;
    }
    if (count == 0) return {};
    return formatVersion(parts[0] << 16 | parts[1], parts[2] << 16 | parts[3]);
}

}  // namespace

bool IsElfImage(std::string_view image) { return image.size() >= 4 && image.substr(0, 4) == "\x7f" "ELF"; }

std::optional<std::string_view> FindElfSection(std::string_view image, std::string_view name) {
    if (!IsElfImage(image) || image.size() < 6 || static_cast<uint8_t>(image[5]) != kElfLittleEndian)
        return std::nullopt;
    uint8_t elfClass = static_cast<uint8_t>(image[4]);
    if (elfClass != kElfClass32 && elfClass != kElfClass64) return std::nullopt;
    // The section returned is a view of the caller's image and so outlives this local object.
    ElfImage elf(image, elfClass == kElfClass64 ? kElf64 : kElf32);
    if (!elf.Open()) return std::nullopt;
    return elf.Find(name);
}

bool ReadFileVersion(const std::string& folder, const std::string& name, bool wantLanguages, bool wantProductVersion,
                     TFileVersionInfo& info) {
    info = {};
    std::string path = JoinPath(folder, name);
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // A folder can be opened for reading too; it is refused here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    info.Size = static_cast<int64_t>(st.st_size);
    info.Time = st.st_mtime;
    {
        MappedFile file(fd, static_cast<size_t>(st.st_size));
        std::string_view image = file.View();
        if (auto section = FindElfSection(image, VERSION_RECORD_SECTION))
            readRecord(*section, wantLanguages, wantProductVersion, info);
        else if (IsElfImage(image))
            info.Version = versionFromLibraryName(path);
    }
    ::close(fd);
    return true;
}
