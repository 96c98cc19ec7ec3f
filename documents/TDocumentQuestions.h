#pragma once
// How the labels of documents are answered: through the message service, and an open
// that failed after its reason was shown tells the document manager, which then adds
// no message of its own.
#include "label/TLabelQuestions.h"

class TDocumentQuestions : public TLabelQuestions {
public:
    void ReasonShown() override;

    static TDocumentQuestions& Instance();
};
