#pragma once
// What the label file tests share: the barcode engine bound, the built-in printer in
// the printer table, the messages shown recorded, a sample label with every kind of
// list entry, and the label body written to and read from one stream per sub-stream.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "LabelTestSupport.h"
#include "checkdigit/TAlgo.h"
#include "printing/TBSModule.h"

class TText;
class TVar;

class LabelFileTest : public LabelTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A label bound to "PDF": a box, a line, a text and a paragraph, a Code 128 shown
    // from a counter, a prompted variable with a fixed default, a concatenation of the
    // two, and RFID data.
    std::unique_ptr<TLabel> MakeSampleLabel();
    // The texts of the messages shown since the last call.
    std::vector<std::string> TakeMessages();

    std::vector<std::string> messages_;
    TAlgo algo_;
    TBSModule module_;
};

// The sub-streams of a body, by number; only those written or given exist.
using BodyStreams = std::map<int, std::string>;

// The sub-stream numbers a label file has streams for.
const std::vector<int>& LabelFileSubStreams();
// Writes a label's body into one stream per sub-stream.
BodyStreams WriteBody(TLabel& label);
// Reads a body given as streams; a sub-stream without an entry is missing.
bool ReadBody(TLabel& label, const BodyStreams& streams);
// Two bodies, sub-stream by sub-stream: a difference names its sizes and first byte.
void ExpectSameBytes(const BodyStreams& one, const BodyStreams& other);

// Writes a compound file at `path` with these root streams, by name.
void MakeCompoundFile(const std::string& path, const std::map<std::string, std::string>& streams);
