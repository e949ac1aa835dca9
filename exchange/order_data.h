#pragma once
// The program's side of the order-data library libmerxdll.so: the twenty calls
// the invoicing import makes, in the program's own types. Texts are UTF-8 here
// and Windows-1252 at the library; a text from the library is copied at once
// and cut to 255 characters. Results the import compares as 16-bit values keep
// only their low word, signed, as the library's callers always have. No call
// checks a result: each gives what the library gave.
//
// IOrderData is the seam: the import core takes it, the program passes the
// library (MerxOrderData), tests a fake.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace bex::exchange {
// What P_IMPORT_VODI gives, split: value0 the order's total, values[2k] the
// gross amount and values[2k + 1] the tax of VAT class k (k = 0 … 4).
struct ImportValues {
  double value0 = 0;
  std::array<double, 10> values{};
  std::int32_t result = 0;  // the export's own result
};

class IOrderData {
 public:
  virtual ~IOrderData() = default;
  virtual std::int16_t DllIni(const std::string& dataPath) = 0;
  virtual std::int16_t DllPathIni(const std::string& dataPath) = 0;
  virtual std::int16_t DllOpenAll(std::int32_t mode) = 0;
  virtual std::int16_t DllCloseAll() = 0;
  virtual std::string DllGetData(const std::string& name) = 0;
  virtual std::int16_t DllLoadCustomer(std::int32_t rec) = 0;
  virtual std::int16_t DllLoadOrder(std::int32_t rec, std::int32_t& customerRec) = 0;
  virtual std::int16_t DllSaveOrder(std::int32_t rec) = 0;
  // The number of orders (the export's count; its own result is dropped).
  virtual std::int32_t DllFindOrders() = 0;
  virtual ImportValues DllImportValues(std::int32_t rec) = 0;
  virtual std::int16_t DllGetBit(std::int32_t value, std::int32_t bit) = 0;  // -1 when set
  virtual std::int16_t DllSetBit(std::int32_t value, std::int32_t bit) = 0;
  virtual std::int16_t DllClrBit(std::int32_t value, std::int32_t bit) = 0;
  virtual std::int16_t DllOrderStatus() = 0;
  virtual std::int16_t DllOrderStatus2() = 0;  // VodiStatus
  virtual std::int16_t DllSetOrderStatus(std::int16_t status) = 0;
  virtual std::int16_t DllSetOrderStatus2(std::int16_t status) = 0;
  virtual std::int32_t DllGetOrderBookNo1() = 0;  // VodiBookingNo1
  virtual std::int32_t DllSetOrderBookNo1(std::int32_t number) = 0;
  virtual std::int32_t DllSetOrderBookNo2(std::int32_t number) = 0;
};

// The library itself, linked at load time.
class MerxOrderData : public IOrderData {
 public:
  std::int16_t DllIni(const std::string& dataPath) override;
  std::int16_t DllPathIni(const std::string& dataPath) override;
  std::int16_t DllOpenAll(std::int32_t mode) override;
  std::int16_t DllCloseAll() override;
  std::string DllGetData(const std::string& name) override;
  std::int16_t DllLoadCustomer(std::int32_t rec) override;
  std::int16_t DllLoadOrder(std::int32_t rec, std::int32_t& customerRec) override;
  std::int16_t DllSaveOrder(std::int32_t rec) override;
  std::int32_t DllFindOrders() override;
  ImportValues DllImportValues(std::int32_t rec) override;
  std::int16_t DllGetBit(std::int32_t value, std::int32_t bit) override;
  std::int16_t DllSetBit(std::int32_t value, std::int32_t bit) override;
  std::int16_t DllClrBit(std::int32_t value, std::int32_t bit) override;
  std::int16_t DllOrderStatus() override;
  std::int16_t DllOrderStatus2() override;
  std::int16_t DllSetOrderStatus(std::int16_t status) override;
  std::int16_t DllSetOrderStatus2(std::int16_t status) override;
  std::int32_t DllGetOrderBookNo1() override;
  std::int32_t DllSetOrderBookNo1(std::int32_t number) override;
  std::int32_t DllSetOrderBookNo2(std::int32_t number) override;
};

// The low 16 bits of a library result, signed: 0x1FFFF gives -1.
std::int16_t lowWord(std::int32_t result);
// A program text as the library takes it (Windows-1252; a character it lacks becomes "?").
std::string toLibraryText(std::string_view utf8);
// A text the library handed out, as UTF-8, at most 255 characters; NULL gives "".
std::string fromLibraryText(const char* text);
// Splits the totals text at ";": piece 0 into value0, pieces 1 … 10 into
// values, each read loosely (not a number: 0); later pieces and text after the
// last ";" are ignored.
ImportValues splitImportValues(std::string_view text);
}  // namespace bex::exchange
