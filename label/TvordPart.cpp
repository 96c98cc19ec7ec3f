#include "TvordPart.h"

#include "TOcPart.h"

TvordPart::TvordPart(TOcPart* part) {
    if (!part) return;
    Part = part->weak_from_this().lock();
    // A part that no list owns stays its creator's.
    if (!Part) Part = std::shared_ptr<TOcPart>(part, [](TOcPart*) {});
}

TvordPart::~TvordPart() {
    if (!Part) return;
    Part->Deactivate();
    if (TOcPartList* list = Part->GetList()) list->Remove(Part.get());
}
