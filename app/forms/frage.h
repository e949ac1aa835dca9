#pragma once
// TFrage, the question of an evaluation: a text, "&OK" and "&Abbruch".
#include <QDialog>

#include <cstdint>
#include <string>

class QGroupBox;
class QLabel;
class QPushButton;

namespace bex::app {
// The answer of the last question: 1 for "&OK", 0 otherwise.
extern std::uint8_t QuestionAnswer;

class TFrage : public QDialog {
  Q_OBJECT
 public:
  explicit TFrage(QWidget* parent = nullptr);
  // Shows text modally; 1 when answered by "&OK", 0 by "&Abbruch", Esc or
  // closing the window.
  std::uint8_t AskQuestion(const std::string& text);

  QGroupBox* GroupBox1;
  QLabel* was;
  QPushButton* BitBtn1;  // "&OK"
  QPushButton* BitBtn2;  // "&Abbruch"
};

extern TFrage* Frage;

// Asks through the program's one TFrage; 0 while none exists.
std::uint8_t AskQuestion(const std::string& text);
}  // namespace bex::app
