#include "variables/TAppID.h"

#include "services/TVordProfile.h"
#include "controls/message_ids.h"
#include "variables/definition_files.h"

#include <new>
#include <optional>

namespace {

constexpr size_t MaxText = 255;  // Description and Group are read up to this length

std::vector<std::string>& Problems() {
    static std::vector<std::string> problems;
    return problems;
}

// Reads a whole-number key; false (with the problem reported) when its value is none.
bool ReadNumber(const TVordProfile& profile, const std::string& section, const char* key, int defaultValue,
                int& out, std::vector<std::string>* problems) {
    const std::string text = profile.GetString(key, std::to_string(defaultValue));
    const std::optional<int> value = ParseWholeNumber(text);
    if (!value) {
        ReportDefinitionProblem(problems, "APPI.DEF [" + section + "] skipped: " + key + "=" + text + " is no whole number");
        return false;
    }
    out = *value;
    return true;
}

bool IsDigits(const std::string& text) {
    return !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

int TAppID::Load(const std::string& file, int n, const char* group, std::vector<std::string>* problems) {
    const std::string section = (group ? std::string(group) : std::string("AI")) + std::to_string(n);
    const TVordProfile profile(section, file);
    const std::string idText = profile.GetString("ID", "");
    if (idText.empty()) return Missing;
    auto malformed = [&](const std::string& why) {
        ReportDefinitionProblem(problems, "APPI.DEF [" + section + "] skipped: " + why);
        return Malformed;
    };
    const std::optional<int> id = ParseWholeNumber(idText);
    if (!id) return malformed("ID=" + idText + " is no whole number");
    if (*id == -1) return Missing;
    // Group heads take the ids from 2000 on.
    if (*id < 0 || *id >= GroupHeadOffset) return malformed("ID=" + idText + " is outside 0 to 1999");
    ID = *id;
    Description = profile.GetString("Description", "").substr(0, MaxText);
    AppID = profile.GetString("AppID", "-1");
    AppID.erase(AppID.find_last_not_of(' ') + 1);
    if (AppID.size() > MaxAppIDLength || !IsDigits(AppID)) return malformed("AppID=" + AppID + " is not 1 to 4 digits");
    int attributes = 0, checkDigit = 0, useMultiplier = 0, useLength = 0;
    if (!ReadNumber(profile, section, "MaxLen", 10, MaxLen, problems) ||
        !ReadNumber(profile, section, "MinLen", 0, MinLen, problems) ||
        !ReadNumber(profile, section, "Attributes", 0, attributes, problems) ||
        !ReadNumber(profile, section, "CheckDigit", 0, checkDigit, problems) ||
        !ReadNumber(profile, section, "UseMultiplier", 0, useMultiplier, problems))
        return Malformed;
    if (MaxLen < 1) return malformed("MaxLen=" + std::to_string(MaxLen) + " is below 1");
    if (MinLen < 0 || MinLen > MaxLen) return malformed("MinLen=" + std::to_string(MinLen) + " is outside 0 to MaxLen");
    if (attributes < 0 || attributes > 255) return malformed("Attributes=" + std::to_string(attributes) + " is no byte");
    Attributes = static_cast<uint8_t>(attributes);
    CheckDigit = checkDigit != 0;
    Group = profile.GetString("Group", "").substr(0, MaxText);
    UseMultiplier = useMultiplier != 0;
    if (!UseMultiplier) {
        if (!ReadNumber(profile, section, "UseLength", 0, useLength, problems)) return Malformed;
        UseLength = UseMultiplier = useLength != 0;
    }
    if (group) {
        GroupMember = true;
        Group = group;
    }
    return Read;
}

std::vector<std::unique_ptr<TAppID>>& AppIDList() {
    static std::vector<std::unique_ptr<TAppID>> list;
    return list;
}

const std::vector<std::string>& AppIDProblems() { return Problems(); }

void FreeAppIDs() { AppIDList().clear(); }

int LoadAppIDs() { return LoadAppIDs(DefinitionFilePath("APPI.DEF")); }

int LoadAppIDs(const std::string& path) {
    std::vector<std::unique_ptr<TAppID>>& list = AppIDList();
    list.clear();
    Problems().clear();
    try {
        for (int n = 1;; ++n) {
            auto identifier = std::make_unique<TAppID>();
            const int result = identifier->Load(path, n, nullptr, &Problems());
            if (result == TAppID::Missing) break;
            if (result == TAppID::Malformed) continue;
            TAppID* read = identifier.get();
            list.push_back(std::move(identifier));
            if (!read->HasGroup()) continue;

            const std::string group = read->Group;
            auto head = std::make_unique<TAppID>(*read);
            head->ID += TAppID::GroupHeadOffset;
            read->Group.clear();
            TAppID* groupHead = head.get();
            list.push_back(std::move(head));
            for (int m = 1;; ++m) {
                auto member = std::make_unique<TAppID>();
                const int memberResult = member->Load(path, m, group.c_str(), &Problems());
                if (memberResult == TAppID::Missing) break;
                if (memberResult == TAppID::Malformed) continue;
                groupHead->Members.push_back(member->ID);
                list.push_back(std::move(member));
            }
        }
    } catch (const std::bad_alloc&) {
        return TextOutOfMemory;
    }
    return 0;
}

TAppID* FindAppIdById(int id) {
    for (const auto& identifier : AppIDList()) {
        if (identifier->ID == id) return identifier.get();
    }
    return nullptr;
}

TAppID* FindAppIdByText(const char* code) {
    const std::string wanted = code ? code : "";
    for (const auto& identifier : AppIDList()) {
        if (identifier->AppID == wanted && !identifier->GroupMember && identifier->ID < TAppID::GroupHeadOffset)
            return identifier.get();
    }
    return nullptr;
}
