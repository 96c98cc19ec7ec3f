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

// The program-wide list, filled at start-up from PICTURES.DEF by the shell.
std::vector<TDefPicture>& DefaultPictures();
