#pragma once
// What the function kinds share beyond the function base: the texts of their stored
// form, finding their variables, storing results and refreshing the objects that
// show an output.
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

class TIO;
class TOperator;
class TOperators;
class TVar;
class TVars;

// The longest counted text a record may hold, its zero included.
inline constexpr int MaxStoredText = 32767;

// A counted text with its stored zero, into a buffer of `size` bytes (a longer
// stored text fails the read with 10005).
std::string ReadText(TIO& io, int size = MaxStoredText);
// The file version the function is read or written at (the current one without a label).
int FunctionVersion(const TOperator& function);

// Refuses a stored count of parts that the function cannot hold: throws TXOwl 10005
// for a count below 0 or above `max`.
void CheckStoredCount(int count, int max, const char* what);

// The first variable of the list with that id or name, or null.
TVar* FindListVarById(const std::vector<TVar*>& list, int id);
TVar* FindListVarByName(const std::vector<TVar*>& list, const std::string& name);
// The position of the variable (by id) in the list, or -1.
int IndexOfVar(const std::vector<TVar*>& list, const TVar* var);

// Stores a result in an output variable as its function wrote it (TVar::SetComputedText, or
// TVar::SetNumberText for a number text): a refusal of its format or limits makes the output the
// subject of the error and is returned; else the output is marked changed and 0 returned.
int StoreOutputText(TVar& output, const std::string& text);
int StoreOutputNumber(TVar& output, const std::string& numberText);

// Shows the output's designer text in the label objects that show it.
void RefreshOutputObjects(TVar& output);

// The room of each variable's value (the longest text it prints, and its lines),
// taken before an edit in the designer.
using TVarRooms = std::unordered_map<const TVar*, std::tuple<int, bool, int, int>>;
TVarRooms TakeVarRooms(const TVars& vars);
// After the edit: the functions that read a variable whose room changed size their
// outputs anew (UpdateOutputs), and so on down what those outputs feed, so that an
// output holds its parts whole.
void FollowPartLengths(const TVars& vars, const TOperators& functions, const TVarRooms& before);

// Takes the function out of the reading-function lists of its inputs.
void DetachFromInputs(TOperator& function);
