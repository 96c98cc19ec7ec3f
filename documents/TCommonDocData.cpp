#include "TCommonDocData.h"

#include "TDocumentQuestions.h"
#include "label/TLabel.h"

#include <memory>

namespace {

std::unique_ptr<TLabel>& slot(bool stock) {
    static std::unique_ptr<TLabel> labelSlot, stockSlot;
    return stock ? stockSlot : labelSlot;
}

}  // namespace

TCommonDocData::TCommonDocData(bool stock) {
    std::unique_ptr<TLabel>& waiting = slot(stock);
    Label = waiting ? waiting.release() : new TLabel(stock);
    Label->SetQuestions(&TDocumentQuestions::Instance());
}

TCommonDocData::~TCommonDocData() { delete Label; }

void TCommonDocData::HandOver(TLabel* label, bool stock) { slot(stock).reset(label); }

TLabel* TCommonDocData::GetWaitingLabel(bool stock) { return slot(stock).get(); }
