/*
 * Hands each call of the import to a P_ function of the library and turns texts and results into
 * the program's types. Names go in through toLibraryText, texts come out through fromLibraryText,
 * and most results pass through lowWord. MerxOrderData keeps no state of its own: what is open or
 * loaded lives in the library, so the order of the calls matters.
 */
#include "exchange/order_data.h"

#include "app/numbers.h"
#include "app/strings.h"
#include "orderdata/merxdll.h"
#include "platform/intl/code_page.h"

namespace bex::exchange {
namespace {
// Counted in characters, not bytes: the cut comes after the conversion, so 255 umlauts still pass
// and take 510 bytes of UTF-8.
constexpr std::size_t kMaxLibraryText = 255;
}

// The mask works on the unsigned value; the last cast then reads bit 15 as the sign, so 32768
// gives -32768 and 65536 gives 0.
std::int16_t lowWord(std::int32_t result) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(result) & 0xFFFFu));
}

std::string toLibraryText(std::string_view utf8) { return intl::fromUtf8(utf8, intl::kWindows1252); }

std::string fromLibraryText(const char* text) {
  if (!text) return {};
  return app::LeftStr(intl::toUtf8(text, intl::kWindows1252), kMaxLibraryText);
}

ImportValues splitImportValues(std::string_view text) {
  ImportValues v;
  std::size_t start = 0;
  for (int piece = 0; piece <= 10; ++piece) {
    const std::size_t end = text.find(';', start);
    // A piece counts when a ";" ends it: "10;7.5;2" sets value0 to 10 and values[0] to 7.5, then
    // stops here, and values[1] keeps its 0.
    if (end == std::string_view::npos) break;
    const double value = app::StrToRealLoose(text.substr(start, end - start));
    if (piece == 0) v.value0 = value;
    else v.values[piece - 1] = value;
    start = end + 1;
  }
  return v;
}

std::int16_t MerxOrderData::DllIni(const std::string& dataPath) { return lowWord(P_DLL_INI(dataPath.c_str())); }
std::int16_t MerxOrderData::DllPathIni(const std::string& dataPath) { return lowWord(P_PATH_INI(dataPath.c_str())); }
std::int16_t MerxOrderData::DllOpenAll(std::int32_t mode) { return lowWord(P_OPEN_ALL(mode)); }
std::int16_t MerxOrderData::DllCloseAll() { return lowWord(P_CLOSE_ALL()); }

std::string MerxOrderData::DllGetData(const std::string& name) {
  // Stays null when the library sets no text, and then reads as "".
  const char* value = nullptr;
  P_GETDATA(toLibraryText(name).c_str(), &value);
  return fromLibraryText(value);
}

std::int16_t MerxOrderData::DllLoadCustomer(std::int32_t rec) { return lowWord(P_KUNDENLADEN(rec)); }
std::int16_t MerxOrderData::DllLoadOrder(std::int32_t rec, std::int32_t& customerRec) {
  return lowWord(P_AUFTRAGLADEN(rec, &customerRec));
}
std::int16_t MerxOrderData::DllSaveOrder(std::int32_t rec) { return lowWord(P_AUFTRAGSPEICHERN(rec)); }

std::int32_t MerxOrderData::DllFindOrders() {
  std::int32_t count = 0;
  P_AUFTRAGFINDE(&count);
  return count;
}

ImportValues MerxOrderData::DllImportValues(std::int32_t rec) {
  const char* text = nullptr;
  const std::int32_t result = P_IMPORT_VODI(rec, &text);
  ImportValues v = splitImportValues(fromLibraryText(text));
  // Set after the split, which returns a fresh struct with result 0. It keeps all 32 bits, so
  // 65536 is not mistaken for the 0 that stands for unreadable amounts.
  v.result = result;
  return v;
}

std::int16_t MerxOrderData::DllGetBit(std::int32_t value, std::int32_t bit) { return lowWord(P_GETBIT(value, bit)); }
std::int16_t MerxOrderData::DllSetBit(std::int32_t value, std::int32_t bit) { return lowWord(P_SETBIT(value, bit)); }
std::int16_t MerxOrderData::DllClrBit(std::int32_t value, std::int32_t bit) { return lowWord(P_CLRBIT(value, bit)); }
std::int16_t MerxOrderData::DllOrderStatus() { return lowWord(P_AUFTRAGSTATUS()); }
std::int16_t MerxOrderData::DllOrderStatus2() { return lowWord(P_AUFTRAGSTATUS2()); }
std::int16_t MerxOrderData::DllSetOrderStatus(std::int16_t status) { return lowWord(P_SETAUFTRAGSTATUS(status)); }
std::int16_t MerxOrderData::DllSetOrderStatus2(std::int16_t status) { return lowWord(P_SETAUFTRAGSTATUS2(status)); }
// Booking numbers keep their full width: cut to the low word, 40000 would come back as -25536.
std::int32_t MerxOrderData::DllGetOrderBookNo1() { return P_GETAUFTRAGBUCHNR1(); }
std::int32_t MerxOrderData::DllSetOrderBookNo1(std::int32_t number) { return P_SETAUFTRAGBUCHNR1(number); }
std::int32_t MerxOrderData::DllSetOrderBookNo2(std::int32_t number) { return P_SETAUFTRAGBUCHNR2(number); }
}  // namespace bex::exchange
