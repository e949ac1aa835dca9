#pragma once
// The "&Speichern" / "&Verwerfen" row of the address and bank-data forms, as
// BitBtn1 and BitBtn2. Neither is a default button: Enter in an edit stores
// nothing and closes nothing, only the buttons do.
class QHBoxLayout;
class QPushButton;
class QWidget;

namespace bex::masterdata {

// Builds both buttons as children of form; the row is left-aligned.
QHBoxLayout* buildSaveDiscardButtons(QWidget* form, QPushButton*& save, QPushButton*& discard);

}  // namespace bex::masterdata
