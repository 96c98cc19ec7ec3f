#include "TvordPart.h"

#include "TOcPart.h"

TvordPart::~TvordPart() {
    if (!Part) return;
    Part->Deactivate();
    if (TOcPartList* list = Part->GetList()) list->Remove(Part);
}
