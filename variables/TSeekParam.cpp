#include "variables/TSeekParam.h"

#include "controls/TIO.h"
#include "variables/TVar.h"
#include "variables/TVars.h"
#include "variables/function_support.h"

bool TSeekParam::Read(TIO& io, TVars& labelVars) {
    ParamField = ReadText(io);
    io.Read(ParamRelation);
    int id = 0;
    io.Read(id);
    Var = FindVarById(labelVars, id);
    return true;
}

bool TSeekParam::Write(TIO& io) const {
    io.Write(ParamField.c_str());
    io.Write(ParamRelation);
    io.Write(Var ? Var->ID : 0);
    return true;
}
