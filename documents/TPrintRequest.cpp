#include "TPrintRequest.h"

void TPrintRequest::Init(TPrintRequest& request) { request = TPrintRequest{}; }
