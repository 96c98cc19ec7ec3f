/*
 * Builds the what() text from the id, so 12 with detail "disk" reads "error 12: disk".
 */
#include "TXOwl.h"

TXOwl::TXOwl(int textId) : std::runtime_error("error " + std::to_string(textId)), textId_(textId) {}

TXOwl::TXOwl(int textId, const std::string& detail)
    : std::runtime_error("error " + std::to_string(textId) + ": " + detail), textId_(textId), detail_(detail) {}
