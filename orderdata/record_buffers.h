#pragma once
// The current record of every file: one buffer per file for the whole process.
// Loads fill them, getters and setters work on them, saves write them. Made
// once, blank-filled, by the first set-up.
#include <array>
#include <cstdint>

namespace bex::merx {

inline constexpr std::size_t kCustomerLength = 542;
inline constexpr std::size_t kCustomerExtLength = 468;
inline constexpr std::size_t kSpecialLength = 156;
inline constexpr std::size_t kArticleLength = 442;
inline constexpr std::size_t kOldArticleLength = 318;
inline constexpr std::size_t kStockLength = 312;
inline constexpr std::size_t kOldStockLength = 193;
inline constexpr std::size_t kOrderLength = 373;
inline constexpr std::size_t kOrderDocLength = 167;
inline constexpr std::size_t kPositionLength = 36;
inline constexpr std::size_t kPositionExtLength = 46;
inline constexpr std::size_t kStaffLength = 627;
inline constexpr std::size_t kMemoBlockLength = 69;

// Offsets the store and the accessors of this library part use.
inline constexpr std::size_t kCustomerSpecialLink = 477;     // int32, -1 none
inline constexpr std::size_t kCustomerExtensionLink = 535;   // text 7, "-1" none
inline constexpr std::size_t kCustomerExtensionWidth = 7;
inline constexpr std::size_t kOrderStatus = 371;             // int16
inline constexpr std::size_t kOrderFirstPosition = 363;      // real
inline constexpr std::size_t kOrderDocZusatz = 53;           // text 21
inline constexpr std::size_t kOrderDocBookingNo1 = 149;      // int32
inline constexpr std::size_t kOrderDocBookingNo2 = 153;      // int32
inline constexpr std::size_t kOrderDocVodiStatus = 165;      // int16
inline constexpr std::size_t kArticlePriceDivisor = 257;     // real
inline constexpr std::size_t kSpecialDiscount = 5;           // signed byte

template <std::size_t N>
using Record = std::array<std::uint8_t, N>;

struct RecordBuffers {
  Record<kCustomerLength> customer;
  Record<kCustomerLength> searchMask;
  Record<kCustomerExtLength> customerExt;
  Record<kCustomerExtLength> customerExtKept;
  Record<kSpecialLength> special;
  Record<kSpecialLength> specialKept;
  Record<kArticleLength> article;
  Record<kArticleLength> articleSecond;
  Record<kStockLength> stock;
  Record<kOrderLength> order;
  Record<kOrderLength> orderSecond;
  Record<kOrderDocLength> orderDoc;
  Record<kPositionLength> position;
  Record<kPositionLength> positionSecond;
  Record<kPositionExtLength> positionExt;
  Record<kStaffLength> staff;
  Record<kStaffLength> staffSecond;
  Record<kMemoBlockLength> memo;

  void blankAll();
};

}  // namespace bex::merx
