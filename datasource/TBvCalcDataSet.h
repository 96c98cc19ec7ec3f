#pragma once
// A split record: makes a text table split each line into values at Separator, with
// Delimiter as the quote character (NUL: no quoting). Only a record with Delimited set
// splits.
class TBvCalcDataSet {
public:
    TBvCalcDataSet(bool delimited, char separator, char delimiter)
        : Delimited(delimited), Separator(separator), Delimiter(delimiter) {}

    bool Delimited;
    char Separator;
    char Delimiter;
};
