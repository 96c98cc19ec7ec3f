#include "TDocumentQuestions.h"

#include "vordDocManager.h"

void TDocumentQuestions::ReasonShown() { vordDocManager::SetOpenFailureShown(); }

TDocumentQuestions& TDocumentQuestions::Instance() {
    static TDocumentQuestions questions;
    return questions;
}
