#include "variables/TDefPicture.h"

std::vector<TDefPicture>& DefaultPictures() {
    static std::vector<TDefPicture> pictures;
    return pictures;
}
