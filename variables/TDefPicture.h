#pragma once
// A predefined picture offered by the variable dialog: its type, its text, and
// whether it is offered for output pictures only.
#include <string>
#include <vector>

struct TDefPicture {
    int PictureType = 0;
    std::string Picture;
    bool JustOutput = false;
};

// The program-wide list, read at start-up from PICTURES.DEF.
std::vector<TDefPicture>& DefaultPictures();

// Replaces the list by the pictures of PICTURES.DEF's section "Default pictures";
// returns their number (0 for a missing file).
int LoadPicturesFile(const std::string& path);
