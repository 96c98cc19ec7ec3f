#pragma once
// What a message says of a picture whose file cannot be loaded.
#include <string>

// The picture's file name, and what stands in its place when that is no file (a folder,
// a FIFO), as text 15030 gives it; `documentPath` is the label's, where the name is
// looked for as the picture looks for it.
std::string PictureNotLoadedText(const std::string& name, const std::string& documentPath);
