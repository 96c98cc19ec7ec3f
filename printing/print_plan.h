#pragma once
// A label's variables, functions and the objects that show variables, as the print
// run's planning reads and marks them: which counters an own printer driver steps
// itself (TSVisor::PlanPrinterPrompts) and in which order functions are evaluated
// (TSVisor::ComputeFunctionLevels). The label fills a plan from its lists and takes
// the marks back; variables and functions refer to each other by list position.
#include <string>
#include <vector>

struct TPlanVariable {
    // Read.
    int InputType = 0;      // 5, 7 and 8: the value comes from a function
    int IncrementType = 0;  // 0 and 3: the variable does not count
    int StepKind = 0;
    int StepInt = 0;
    int RepeatCount = 0;
    int FormatId = 0;       // 1: numeric
    int Length = 0;         // the longest text the variable prints
    bool FixedLength = false;
    int Justification = 0;
    std::string Prefix;
    std::string Suffix;
    // Marked.
    int UseCount = 0;
    bool PrinterCounter = false;  // the printer steps this counter itself
    bool Evaluated = false;
    int Level = 0;
};

struct TPlanObject {
    int Variable = -1;  // the variable shown; -1: none
    bool PrinterElement = false;
    // Cleared by the planning; the print run fills them label by label.
    bool PrinterCounter = false;
    int CounterRepeat = 0;
    int CounterStep = 0;
};

struct TPlanFunction {
    bool Used = false;
    bool BasedOnQuantity = false;
    std::vector<int> Inputs;
    std::vector<int> Outputs;
    int Level = -1;  // marked
};

struct TPrintPlan {
    int LabelsAcross = 1;
    int LabelsDown = 1;
    int QuantityVariable = -1;  // the label's quantity variable; -1: none
    std::vector<TPlanVariable> Variables;
    std::vector<TPlanObject> Objects;
    std::vector<TPlanFunction> Functions;
};
