#include "variables/TDefinitionFileReader.h"

#include "services/TVordError.h"
#include "services/TVordProfile.h"
#include "services/numberlist.h"
#include "services/tracelog.h"
#include "controls/message_ids.h"
#include "platform/TXOwl.h"
#include "platform/global_memory.h"
#include "platform/paths.h"
#include "variables/TDefPicture.h"
#include "variables/TEuroCurrency.h"
#include "variables/TFormat.h"
#include "variables/TPicture.h"
#include "variables/definition_files.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <new>
#include <optional>

namespace {

constexpr int CodeCount = 256;
constexpr int BarcodeKind = 5;
constexpr size_t DefaultsSize = 512;
constexpr size_t BarcodeDefaultsSize = 1024;

constexpr const char* ObjectDefaultsFiles[TDeskTop::ObjectDefaultKinds] = {"DR.DOB", "DL.DOB", "DI.DOB", "DT.DOB",
                                                                           "DG.DOB", "DB.DOB", "DP.DOB"};

std::string FileIn(const std::string& folder, const char* name) {
    return platform::NativePath(platform::JoinPath(folder, name));
}

// The folder holds a version file or object defaults of its own.
bool HasObjectDefaults(const std::string& folder) {
    std::error_code ec;
    if (std::filesystem::exists(FileIn(folder, "DEFVER.DV"), ec)) return true;
    for (const char* name : ObjectDefaultsFiles)
        if (std::filesystem::exists(FileIn(folder, name), ec)) return true;
    return false;
}

std::string VersionBytes() {
    const uint32_t current = TDefinitionFileReader::ObjectDefaultsVersion;
    const char bytes[4] = {static_cast<char>(current & 0xFF), static_cast<char>(current >> 8 & 0xFF),
                           static_cast<char>(current >> 16 & 0xFF), static_cast<char>(current >> 24 & 0xFF)};
    return std::string(bytes, sizeof bytes);
}

}  // namespace

TDefinitionFileReader& DefinitionFileReader() {
    static TDefinitionFileReader reader;
    return reader;
}

const char* TDefinitionFileReader::ObjectDefaultsFile(int kind) { return ObjectDefaultsFiles[kind]; }

size_t TDefinitionFileReader::ObjectDefaultsSize(int kind) {
    return kind == BarcodeKind ? BarcodeDefaultsSize : DefaultsSize;
}

void TDefinitionFileReader::ReadPictures(TDeskTop& desk) {
    problems_.clear();
    const std::string path = FileIn(DefinitionFolder(desk), "PICTURES.DEF");
    CheckDefinitionFile(path, false);
    LoadPicturesFile(path);
    std::vector<TDefPicture>& pictures = DefaultPictures();
    int n = 0;
    std::erase_if(pictures, [&](const TDefPicture& picture) {
        ++n;
        const bool known = picture.PictureType >= TPicture::Plain && picture.PictureType <= TPicture::Binary;
        if (known && !picture.Picture.empty()) return false;
        ReportDefinitionProblem(&problems_, "PICTURES.DEF picture " + std::to_string(n) + " left out: type " +
                                                std::to_string(picture.PictureType) + ", picture \"" +
                                                picture.Picture + "\"");
        return true;
    });
}

void TDefinitionFileReader::ReadDefinitions(TDeskTop& desk) {
    const std::string folder = DefinitionFolder(desk);
    try {
        ReadFormats(folder);
        ReadHelpIds(folder);
        CheckDefinitionFile(FileIn(folder, "EURO.DEF"), false);
        LoadCurrencies(FileIn(folder, "EURO.DEF"), &problems_);
        CheckObjectDefaultsVersion(folder);
        if (HasObjectDefaults(platform::SettingsFolder())) CheckObjectDefaultsVersion(platform::SettingsFolder());
        ReadObjectDefaults(desk, folder);
    } catch (const std::bad_alloc&) {
        throw TXOwl(TextOutOfMemory, "no memory for the definition files");
    }
}

void TDefinitionFileReader::ReadFormats(const std::string& folder) {
    const std::string path = FileIn(folder, "FORMATS.DEF");
    // Every label needs its character formats: a missing or empty file is named with why.
    CheckDefinitionFile(path, true);
    ClearApplicationFormats();
    const int loaded = LoadFormatsFile(path);
    if (loaded == 0) throw TXOwl(TextNotInstalled, "FORMATS.DEF gives no character format: " + path);
    for (int n = 0; n < loaded; ++n) {
        const std::string section = "FORMAT" + std::to_string(n);
        const std::string codes = TVordProfile(section, path).GetString("Codes", "");
        int values[CodeCount];
        if (ParseNumberList(codes.c_str(), values, CodeCount) < 0)
            ReportDefinitionProblem(&problems_, "FORMATS.DEF [" + section + "] Codes=" + codes +
                                                    ": the list ends at a character that is no separator");
    }
}

void TDefinitionFileReader::ReadHelpIds(const std::string& folder) {
    CheckDefinitionFile(FileIn(folder, "XHELPS.DEF"), false);
    const TVordProfile profile("HelpIDs", FileIn(folder, "XHELPS.DEF"));
    for (int n = 1; n <= TVordError::MaxKnownIds; ++n) {
        const int id = profile.GetInt(("ID" + std::to_string(n)).c_str(), -1);
        if (id == -1) break;
        ErrorStack().AddKnownId(id);
    }
}

void TDefinitionFileReader::CheckObjectDefaultsVersion(const std::string& folder) {
    const std::string path = FileIn(folder, "DEFVER.DV");
    int32_t version = 0;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        std::string reason;
        const std::optional<std::string> file = platform::ReadFileBytes(path, &reason);
        if (!file) {
            // A file that is there but cannot be read says nothing about the version.
            TraceLog(".....DEFVER.DV cannot be read (%s); object defaults kept\r\n", reason.c_str());
            return;
        }
        if (file->size() >= 4) {
            const auto byte = [&](size_t i) { return uint32_t(static_cast<unsigned char>((*file)[i])); };
            version = static_cast<int32_t>(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
        }
    }
    if (version == ObjectDefaultsVersion) return;

    TraceLog(".....Object defaults of version %d removed\r\n", version);
    for (const char* name : ObjectDefaultsFiles) std::filesystem::remove(FileIn(folder, name), ec);
    if (!platform::WriteFileAtomically(path, VersionBytes()))
        TraceLog(".....DEFVER.DV cannot be written: %s\r\n", path.c_str());
}

// The user's own defaults of a kind, else the system folder's.
void TDefinitionFileReader::ReadObjectDefaults(TDeskTop& desk, const std::string& folder) {
    const std::string user = platform::SettingsFolder();
    for (int kind = 0; kind < TDeskTop::ObjectDefaultKinds; ++kind) {
        HGLOBAL& block = desk.ObjectDefaults[static_cast<size_t>(kind)];
        if (block) block = GlobalFree(block);
        std::optional<std::string> file = platform::ReadFileBytes(FileIn(user, ObjectDefaultsFiles[kind]));
        if (!file) file = platform::ReadFileBytes(FileIn(folder, ObjectDefaultsFiles[kind]));
        if (!file) continue;
        const size_t size = ObjectDefaultsSize(kind);
        block = GlobalAlloc(GHND, size);
        if (!block) throw std::bad_alloc();
        std::memcpy(GlobalLock(block), file->data(), std::min(size, file->size()));
        GlobalUnlock(block);
    }
}

bool TDefinitionFileReader::StoreUserObjectDefaults(const std::string& fileName, std::string_view bytes,
                                                    std::string& failure) {
    const std::string folder = platform::SettingsFolder();
    std::error_code reason;
    const std::string version = FileIn(folder, "DEFVER.DV");
    std::error_code ec;
    if (!std::filesystem::exists(version, ec) && !platform::WriteFileAtomically(version, VersionBytes(), &reason)) {
        failure = version + ": " + reason.message();
        return false;
    }
    const std::string path = FileIn(folder, fileName.c_str());
    if (platform::WriteFileAtomically(path, bytes, &reason)) return true;
    failure = path + ": " + reason.message();
    return false;
}
