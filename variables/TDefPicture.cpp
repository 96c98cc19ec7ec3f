#include "variables/TDefPicture.h"

#include "services/TVordProfile.h"

#include <algorithm>

namespace {

// No dialog offers more; a damaged count reads no further than this.
constexpr int MaxPictures = 1000;

}  // namespace

std::vector<TDefPicture>& DefaultPictures() {
    static std::vector<TDefPicture> pictures;
    return pictures;
}

int LoadPicturesFile(const std::string& path) {
    std::vector<TDefPicture>& pictures = DefaultPictures();
    pictures.clear();
    const TVordProfile profile("Default pictures", path);
    const int count = std::clamp(profile.GetInt("Number of pictures", 0), 0, MaxPictures);
    for (int n = 1; n <= count; ++n) {
        const std::string number = std::to_string(n);
        TDefPicture picture;
        picture.PictureType = profile.GetInt(("PictureType" + number).c_str(), 0);
        char text[256];
        profile.GetString(("Picture" + number).c_str(), text, sizeof text, "");
        picture.Picture = text;
        picture.JustOutput = profile.GetInt(("JustOutput" + number).c_str(), 0) != 0;
        pictures.push_back(std::move(picture));
    }
    return count;
}
