#include "TRFIDData.h"

#include "TLabel.h"
#include "controls/TIO.h"
#include "stream_forms.h"
#include "variables/TVar.h"

namespace {

constexpr int RFIDSubStream = 10;
constexpr int BlockFields = 4;
// The binary form's count holds no more; a larger one in a template is damage.
constexpr int MaxBlocks = 32767;

}  // namespace

void TRFIDData::Reset() {
    RFIDID = -1;
    RFIDAntenna = 0;
    RFIDnBlocks = 0;
    Blocks.clear();
}

bool TRFIDData::Read(TIO& io) {
    TSubStreamScope scope(io, RFIDSubStream);
    TProfileIO* profile = dynamic_cast<TProfileIO*>(&io);
    try {
        int id = 0, antenna = 0, count = 0;
        io.Read(id);
        io.Read(antenna);
        io.Read(count);
        if (count > MaxBlocks) throw TXOwl(10003, "RFID block count " + std::to_string(count));
        RFIDID = id;
        RFIDAntenna = antenna;
        RFIDnBlocks = count;
        Blocks.clear();
        if (count > 0) {
            if (profile) profile->StartCounter(BlockFields);
            for (int i = 0; i < count; ++i) {
                TRFIDBlockData block;
                int number = 0, type = 0, varId = 0;
                io.Read(number);
                io.Read(type);
                io.Read(block.RFIDBlockData);
                io.Read(varId);
                block.RFIDBlockNum = number;
                block.RFIDBlockType = type;
                block.RFIDBlockVarID = varId;
                if (varId != -1 && Label) block.Var = Label->FindVariable(varId);
                Blocks.push_back(std::move(block));
            }
            if (profile) profile->StopCounter();
        }
    } catch (const TXOwl&) {
        if (profile) profile->StopCounter();
        Reset();
    }
    return true;
}

void TRFIDData::Write(TIO& io) {
    TSubStreamScope scope(io, RFIDSubStream);
    TProfileIO* profile = dynamic_cast<TProfileIO*>(&io);
    io.Write(static_cast<int>(RFIDID));
    io.Write(static_cast<int>(RFIDAntenna));
    io.Write(static_cast<int>(Blocks.size()));
    if (Blocks.empty()) return;
    if (profile) profile->StartCounter(BlockFields);
    for (const TRFIDBlockData& block : Blocks) {
        io.Write(static_cast<int>(block.RFIDBlockNum));
        io.Write(static_cast<int>(block.RFIDBlockType));
        io.Write(block.RFIDBlockData);
        io.Write(static_cast<int>(block.Var ? block.Var->ID : block.RFIDBlockVarID));
    }
    if (profile) profile->StopCounter();
}
