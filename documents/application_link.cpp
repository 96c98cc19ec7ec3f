#include "application_link.h"

namespace {
TApplicationLink* link_ = nullptr;
}

void SetApplicationLink(TApplicationLink* link) { link_ = link; }
TApplicationLink* GetApplicationLink() { return link_; }

int PrintsRunning() { return link_ ? link_->GetPrintsRunning() : 0; }
bool IsPrinting() { return link_ && link_->IsPrinting(); }
bool IsClientBusy() { return link_ && link_->IsClientBusy(); }
bool ShowCommandHelp(int commandId) { return link_ && link_->ShowCommandHelp(commandId); }
