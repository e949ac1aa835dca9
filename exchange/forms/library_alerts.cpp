/*
 * Shows the order-data library's alerts as the program's own boxes: the Windows-1252 texts are
 * converted to UTF-8, cut at the bars and handed to the message service, whose choice goes back to
 * the library.
 */
#include "exchange/forms/library_alerts.h"

#include <string>
#include <vector>

#include "platform/intl/code_page.h"
#include "orderdata/merxdll.h"
#include "platform/ui/message_service.h"

namespace bex::exchange {
namespace {
// A bar ends a part instead of merely dividing, so "a|b|" gives two parts and an empty text none;
// "a||b" keeps the empty one between.
std::vector<std::string> splitAtBars(const std::string& text) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('|', start);
    if (end == std::string::npos) end = text.size();
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

ui::MessageService::Icon iconOf(std::int32_t icon) {
  switch (icon) {
    case 1: return ui::MessageService::Icon::Warning;
    case 2: return ui::MessageService::Icon::Question;
    case 3: return ui::MessageService::Icon::Stop;
    case 4: return ui::MessageService::Icon::Information;
    default: return ui::MessageService::Icon::None;
  }
}
}  // namespace

std::int32_t showLibraryAlert(std::int32_t, std::int32_t icon, const char* buttons, const char* text) noexcept {
  try {
    // Not fromLibraryText: an alert is not cut at 255 characters.
    std::string lines;
    for (const std::string& line : splitAtBars(intl::toUtf8(text ? text : "", intl::kWindows1252))) {
      if (!lines.empty()) lines += '\n';
      lines += line;
    }
    return ui::messages().choose(lines, iconOf(icon), splitAtBars(intl::toUtf8(buttons ? buttons : "", intl::kWindows1252)));
  } catch (...) {
    // 1 stands for the first button, so the library gets an answer even when showing the box
    // threw; an exception leaving a noexcept function would end the program.
    return 1;
  }
}

void installLibraryAlerts() { MERX_SET_ALERT_HANDLER(&showLibraryAlert); }
}  // namespace bex::exchange
