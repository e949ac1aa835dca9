#pragma once
// The order-data library's alert windows, shown as the program's own boxes
// through the message service while a library call runs.
#include <cstdint>

namespace bex::exchange {
// Installs the handler in the library; the program does it once at start.
void installLibraryAlerts();
// The handler: Windows-1252 texts, "|" ending lines and parting buttons; returns
// the 1-based button chosen. Never throws: a box that cannot be shown answers 1.
std::int32_t showLibraryAlert(std::int32_t number, std::int32_t icon, const char* buttons, const char* text) noexcept;
}  // namespace bex::exchange
