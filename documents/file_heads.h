#pragma once
// The head of a label or stock file as the open dialogs preview it: the magic and the
// version, the preview block and the three texts, read without the rest of the label.
#include <istream>
#include <memory>
#include <string>

class TDib;
class TIO;

struct TFileHead {
    std::string Title, Description, Author;
    std::unique_ptr<TDib> Preview;
};

// The version after the magic "VordPower"; a file without it is read again from its
// start as version 0.
int ReadHeadVersion(TIO& io);
// Title, description and author, each at most 255 characters.
void ReadHeadTexts(TIO& io, TFileHead& head);
// A 32-bit count and that many bytes of a packed bitmap (count 0: none). `in` is the
// stream `io` reads: a count beyond the bytes left in it is refused with a short read
// (10003) before anything is allocated.
std::unique_ptr<TDib> ReadPreviewBlock(TIO& io, std::istream& in);
