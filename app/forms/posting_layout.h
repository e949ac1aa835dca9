#pragma once
// The entry panel of the five posting forms sits above or below the posting
// list, on all five at once. Each posting form implements PostingLayout and
// calls SwapPostingLayout() from its layout button. The state is not stored.
#include <array>
#include <string_view>

namespace bex::app {
class FormRegistry;

class PostingLayout {
 public:
  virtual ~PostingLayout() = default;
  // True when Panel1 is aligned to the bottom of the form.
  virtual bool entryPanelAtBottom() const = 0;
  virtual void setEntryPanelAtBottom(bool atBottom) = 0;
};

// TBuchen first: its panel decides which way all five move.
inline constexpr std::array<std::string_view, 5> kPostingForms = {"TBuchen", "TMacros", "TSplittform",
                                                                 "TDia_Buch", "TKassenbuch"};

// When the first built posting form (TBuchen, if built) has its panel at the
// bottom, moves every built posting form's panel to the top, else all to the
// bottom. Forms not built yet, or not implementing PostingLayout, are passed by.
void SwapPostingLayout(const FormRegistry& forms);
// The same over the forms of the main window; nothing before it exists.
void SwapPostingLayout();
}  // namespace bex::app
