#pragma once
// What variables and functions read of the print run that drives them. The print
// run implements it; a label without a run answers null for its production.
class TProductionInfo {
public:
    virtual ~TProductionInfo() = default;

    // Labels across times labels down.
    virtual int GetLabelsPerPage() const = 0;
    // The run mode passed to BeginRun (2 keeps a database lookup's bookmark).
    virtual int GetRunMode() const = 0;
    // The print request's quantity mode (2: the quantity comes from variables).
    virtual int GetQuantityMode() const = 0;
    // The print request's identical-copies factor (1 outside a run).
    virtual int GetCopiesFactor() const = 0;
};
