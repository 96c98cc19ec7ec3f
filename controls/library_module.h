#pragma once
// The library's own texts: those of the framework failures it raises (10001 a
// dialog or page that cannot be made from its template, 10002 to 10005 the stream's
// failures), which the catcher shows with the failure's detail.
class TModule;
class TXOwl;

#include <string>

const TModule& LibraryModule();
// The library's sentence for the failure, with its detail; the detail alone for a
// text the library does not hold.
std::string LibraryErrorText(const TXOwl& failure);
