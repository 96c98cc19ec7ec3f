#include "TRFIDData.h"

#include "TLabel.h"
#include "controls/TIO.h"
#include "controls/TProfileIO.h"
#include "stream_forms.h"
#include "variables/TVar.h"

namespace {

constexpr int RFIDSubStream = 10;
constexpr int BlockFields = 4;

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
        int id = 0, antenna = 0;
        io.Read(id);
        io.Read(antenna);
        const int count = ReadCount(io);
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
        Reset();
        if (profile) {
            profile->StopCounter();
            throw;
        }
    }
    return true;
}

void TRFIDData::Unbind(const TVar& var) {
    for (TRFIDBlockData& block : Blocks)
        if (block.Var == &var) {
            block.Var = nullptr;
            block.RFIDBlockVarID = -1;
        }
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
        int varId = block.RFIDBlockVarID;
        if (block.Var) varId = Label && Label->HasVariable(block.Var) ? block.Var->ID : -1;
        io.Write(varId);
    }
    if (profile) profile->StopCounter();
}
