#pragma once
// Articles of ArtikelN.QMV and one-off direct articles of DirektN.QMV: one
// 442-byte layout, one shared article buffer. A position names a direct
// article by a link of -2 or below, record |link| - 10 of DirektN.QMV; a
// direct article always counts with price divisor 1.
#include <cstdint>
#include <string>

#include "orderdata/record_buffers.h"
#include "orderdata/record_fields.h"

namespace bex::merx {

struct Library;

struct TArticleRecord {
  static constexpr std::size_t kLength = kArticleLength;
  static constexpr TextField ZUSATZ1{0, 13};
  static constexpr TextField UMSATZSTEUERSATZ{13, 2};  // VAT class 0..9 as text
  static constexpr TextField BEZEICHNUNG1{15, 62};
  static constexpr TextField BEZEICHNUNG2{77, 62};
  static constexpr TextField EINHEIT{139, 8};
  static constexpr TextField EK{147, 11};
  static constexpr TextField VK{158, 11};
  static constexpr TextField VK2{169, 11};
  static constexpr TextField VK3{180, 11};
  static constexpr TextField UMSATZ{191, 39};
  static constexpr Int32Field BEMERKUNG{230};  // first block of the remark memo in Ar_Memo.QMV, -1 none
  static constexpr TextField WARENGRUPPE{234, 13};
  static constexpr Int16Field Flags{247};       // kArticle... bits
  static constexpr RealField PartsList{249};    // first parts-list position, -1 none
  static constexpr RealField PriceDivisor{257}; // a position's price is per this many pieces
  static constexpr Int32Field Reserved265{265};
  static constexpr Int32Field LANGTEXT{269};    // first block of the long-text memo, -1 none
  static constexpr TextField NUMMER{273, 21};   // "**gelöscht**" marks a deleted record
  static constexpr TextField ZUSATZ2{294, 13};
  static constexpr TextField BEZEICHNUNG3{318, 62};
  static constexpr TextField BEZEICHNUNG4{380, 62};
};

inline constexpr std::int16_t kArticleNotDiscountable = 1;
inline constexpr std::int16_t kArticleNoStock = 2;
inline constexpr std::int16_t kArticleNotCommissionable = 4;

// The VAT class an article names: the number at the start of its class text
// (blanks give 0), truncated. Not limited to 0..9: callers decide.
std::int64_t articleVatClass(ConstBytes article);

// Article n into the buffer, or the blank article (ArticleNotFound set; a
// number at or beyond the end becomes ArticleNewSlot).
void LoadArticleRecord(Library& lib, std::int32_t n);
// Writes the buffer as article n (ArticleNewSlot appends). True only when the
// whole record was written; false after "Nein" to message 29, or after
// message 2 (write error, or n more than one record past the end). n receives
// the record number written.
bool SaveArticleRecord(Library& lib, std::int32_t& n);
void ClearArticleRecord(Library& lib);
// Counts up, or with OptionWords[0] bit 0 takes the lowest free number at or
// above the counter (the scan runs under the article file's save lock).
// False, with nothing changed, when the counter can give no number that was
// never given (damaged in CONTROLL.NUM, or too large to count on).
[[nodiscard]] bool AssignArticleNumber(Library& lib);
// The direct article of a position link (<= -2); price divisor 1.
void LoadDirectArticleRecord(Library& lib, std::int32_t link);
// Record |link| - 10 of DirektN.QMV; same refusals as SaveArticleRecord.
bool SaveDirectArticleRecord(Library& lib, std::int32_t link);
// Saves the second article buffer as article n; the article buffer stays.
bool SaveArticleCopy(Library& lib, std::int32_t n);

}  // namespace bex::merx
