#pragma once
// The RFID record of a label: the tag type, the antenna and the blocks to write, each
// block with its data or the variable that gives it.
#include <cstdint>
#include <string>
#include <vector>

class TIO;
class TLabel;
class TVar;

struct TRFIDBlockData {
    int32_t RFIDBlockNum = 0;
    int32_t RFIDBlockType = 4;
    std::string RFIDBlockData;
    int32_t RFIDBlockVarID = -1;  // -1: no variable
    TVar* Var = nullptr;          // the bound variable, not owned
};

class TRFIDData {
public:
    explicit TRFIDData(TLabel* label) : Label(label) {}

    // The record in sub-stream 10 of `io`. Reading the binary form never fails: any
    // stream failure resets the record (no RFID data) and answers true. A template's
    // record that cannot be read (a block count that is no number) resets it and fails
    // with the stream's error, so that the template is refused rather than read without.
    bool Read(TIO& io);
    // The same record written back, so that a label read with RFID data keeps it. A
    // block names its variable while the label holds it, else no variable.
    void Write(TIO& io);
    // Blocks bound to the variable, which is being deleted, lose it.
    void Unbind(const TVar& var);
    // The label holds RFID data (a tag type is set).
    bool IsPresent() const { return RFIDID != -1; }
    void Reset();

    TLabel* Label;
    int32_t RFIDID = -1;  // tag type; -1 none
    int32_t RFIDAntenna = 0;
    int32_t RFIDnBlocks = 0;
    std::vector<TRFIDBlockData> Blocks;
};
