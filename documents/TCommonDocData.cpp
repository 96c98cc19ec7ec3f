#include "documents/TCommonDocData.h"

#include "label/TLabel.h"

namespace {

std::unique_ptr<TLabel>& Slot(bool stock) {
    static std::unique_ptr<TLabel> labelSlot, stockSlot;
    return stock ? stockSlot : labelSlot;
}

}  // namespace

TCommonDocData::TCommonDocData(bool stock) : label_(std::move(Slot(stock))) {
    if (!label_) label_ = std::make_unique<TLabel>(stock);
}

TCommonDocData::~TCommonDocData() = default;

void TCommonDocData::HandOver(std::unique_ptr<TLabel> label, bool stock) { Slot(stock) = std::move(label); }

bool TCommonDocData::IsWaiting(bool stock) { return Slot(stock) != nullptr; }
