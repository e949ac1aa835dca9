/*
 * Checks the text form of report projects in both directions. Valid texts are parsed and boiled
 * down to a one-line digest, which is compared with an expected string or, after writing and
 * re-parsing, with the digest of the first parse. Refused texts must throw a ReportError whose
 * German message names the line. Cut-off and random texts may go either way, as long as a refusal
 * carries the syntax code. The last test ties file extensions to project kinds.
 */
#include "platform/report/project_text.h"

#include <gtest/gtest.h>

#include <random>

#include "platform/report/report_error.h"
#include "platform/report/test_projects.h"

namespace bex::report {
namespace {
// Reduces a project to a string that one comparison can check. Kind, texts, conditions, sum flags
// and the footer text go in; positions, sizes and column texts do not, so a fault in those passes
// unnoticed here. A bold, right-aligned text "b {X}" in a card gives "CARD T[b {X},B,R]".
std::string summary(const Project& p) {
  std::string s = p.kind == ProjectKind::List ? "LIST" : p.kind == ProjectKind::Card ? "CARD" : "LABEL";
  for (const PageObject& o : p.objects) {
    if (o.kind == PageObject::Kind::Text) {
      s += " T[" + o.text.text + (o.text.bold ? ",B" : "") +
           (o.text.align == Align::Right ? ",R" : o.text.align == Align::Center ? ",C" : "");
      if (o.text.condition) {
        const Condition& c = *o.text.condition;
        // A bare "IF A" has neither operator, so only the name is added. A comparison with an
        // empty text still shows its operator: IF b <> "" ends in "b<>", which keeps the two forms
        // apart.
        s += ",IF " + c.name + (c.op == Condition::Op::Equal ? "=" : c.op == Condition::Op::NotEqual ? "<>" : "") +
             c.value;
      }
      s += "]";
    }
    if (o.kind == PageObject::Kind::Line) s += " L";
    if (o.kind == PageObject::Kind::Box) s += " B";
  }
  if (p.table) {
    s += " TABLE" + std::to_string(p.table->columns.size());
    // One letter for each column in order, so "TABLE3--s" is three columns of which only the last
    // is summed.
    for (const Column& c : p.table->columns) s += c.sum ? "s" : "-";
    if (p.table->footer) s += " F[" + p.table->footer->text + "]";
  }
  return s;
}

struct Valid {
  const char* name;
  const char* text;
  const char* expected;
};

// The cases cover what the reader tolerates, such as a byte order mark, CRLF, comments and
// lower-case keywords, as well as the objects it builds. A doubled quote inside a text stands for
// one quote.
TEST(ProjectText, ValidSnippetsGiveTheirObjects) {
  const Valid cases[] = {
      {"card with texts", "BEXREPORT 1 CARD\nTEXT 1 2 3 4 \"a\"\nTEXT 1 2 3 4 BOLD RIGHT \"b {X}\"\n",
       "CARD T[a] T[b {X},B,R]"},
      {"comments, blank lines, CRLF, BOM", "\xEF\xBB\xBF" "BEXREPORT 1 CARD\r\n# note\r\n\r\nBOX 1 1 5 5\r\n",
       "CARD B"},
      {"conditions", "BEXREPORT 1 CARD\nTEXT 0 0 1 1 IF A \"x\"\nTEXT 0 0 1 1 IF b = \"1\" \"y\"\n"
                     "TEXT 0 0 1 1 IF {FIRMA_EG Identnummer} <> \"\" \"z\"\n",
       "CARD T[x,IF A] T[y,IF b=1] T[z,IF FIRMA_EG Identnummer<>]"},
      {"quotes doubled", "BEXREPORT 1 LABEL\nTEXT 0 0 1 1 \"sagt \"\"ja\"\"\"\n", "LABEL T[sagt \"ja\"]"},
      {"lower-case keywords", "bexreport 1 list\ntable 0 0 100 100 row 5\ncolumn 10 sum \"a\" \"{A}\"\nend\n",
       "LIST TABLE1s"},
      {"list", test::kSmallList,
       "LIST T[Liste {TITEL},B] T[Seite {SEITE},R] T[berichtigt,IF BERICHTIGT=1] L TABLE3--s F[Summe]"},
  };
  for (const Valid& c : cases) {
    // Adds the case name to a failure message, since all cases share the same line of code.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(summary(parseProject(c.text)), c.expected);
  }
}

struct Invalid {
  const char* name;
  const char* text;
  const char* message;
};

TEST(ProjectText, FaultsNameTheirLine) {
  const Invalid cases[] = {
      {"empty", "", "Fehler in Zeile 1: \"BEXREPORT 1 LIST\", \"CARD\" oder \"LABEL\" erwartet"},
      {"no header", "TEXT 1 1 1 1 \"a\"\n", "Fehler in Zeile 1: \"BEXREPORT 1 LIST\", \"CARD\" oder \"LABEL\" erwartet"},
      {"version", "BEXREPORT 2 CARD\n", "Fehler in Zeile 1: Version 1 erwartet"},
      {"unknown statement", "BEXREPORT 1 CARD\n\nKREIS 1 2\n", "Fehler in Zeile 3: unbekannte Anweisung 'KREIS'"},
      {"missing number", "BEXREPORT 1 CARD\nTEXT 1 2 3 \"a\"\n", "Fehler in Zeile 2: Höhe erwartet"},
      {"not a number", "BEXREPORT 1 CARD\nBOX 1 2 3x 4\n", "Fehler in Zeile 2: '3x' ist keine Zahl"},
      {"huge number", "BEXREPORT 1 CARD\nBOX 1 2 1e308 4\n",
       "Fehler in Zeile 2: Breite 1e308 liegt außerhalb von 0 bis 2000"},
      {"overflow", "BEXREPORT 1 CARD\nBOX 1 2 1e999 4\n", "Fehler in Zeile 2: '1e999' ist keine Zahl"},
      {"off the page", "BEXREPORT 1 CARD\nTEXT 300 2 3 4 \"a\"\n",
       "Fehler in Zeile 2: x 300 liegt außerhalb von 0 bis 210"},
      {"open quote", "BEXREPORT 1 CARD\nTEXT 1 2 3 4 \"a\n", "Fehler in Zeile 2: Anführungszeichen nicht geschlossen"},
      {"text missing", "BEXREPORT 1 CARD\nTEXT 1 2 3 4 BOLD\n", "Fehler in Zeile 2: Text in Anführungszeichen erwartet"},
      {"extra", "BEXREPORT 1 CARD\nLINE 1 2 3 4 WIDTH 1 7\n", "Fehler in Zeile 2: überzählige Angabe '7'"},
      {"table in a card", "BEXREPORT 1 CARD\nTABLE 1 1 1 1 ROW 1\n",
       "Fehler in Zeile 2: eine Tabelle gibt es nur in einer Liste"},
      {"list without table", "BEXREPORT 1 LIST\nTEXT 1 1 1 1 \"a\"\n",
       "Fehler in Zeile 3: eine Liste braucht eine Tabelle (TABLE)"},
      {"table not ended", "BEXREPORT 1 LIST\nTABLE 1 1 1 1 ROW 1\nCOLUMN 1 \"a\" \"b\"\n",
       "Fehler in Zeile 4: END der Tabelle fehlt"},
      {"table without column", "BEXREPORT 1 LIST\nTABLE 1 1 1 1 ROW 1\nEND\n",
       "Fehler in Zeile 3: die Tabelle hat keine Spalte"},
      {"column outside", "BEXREPORT 1 LIST\nCOLUMN 1 \"a\" \"b\"\n", "Fehler in Zeile 2: COLUMN steht nur in einer Tabelle"},
      {"row height missing", "BEXREPORT 1 LIST\nTABLE 1 1 1 1\n",
       "Fehler in Zeile 2: ROW mit der Zeilenhöhe fehlt"},
      {"zero row height", "BEXREPORT 1 LIST\nTABLE 1 1 1 1 ROW 0\n",
       "Fehler in Zeile 2: Zeilenhöhe 0 liegt außerhalb von 0.5 bis 2000"},
      {"two footers", "BEXREPORT 1 LIST\nTABLE 1 1 1 1 ROW 1\nCOLUMN 1 \"a\" \"b\"\nFOOTER 1 \"x\"\nFOOTER 1 \"y\"\n",
       "Fehler in Zeile 5: die Tabelle hat schon einen FOOTER"},
      {"IF without name", "BEXREPORT 1 CARD\nTEXT 1 1 1 1 IF \"a\"\n", "Fehler in Zeile 2: Name nach IF erwartet"},
  };
  for (const Invalid& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      parseProject(c.text);
      // Reached only when the parser threw nothing. The failure is not fatal, so the remaining
      // cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const ReportError& e) {
      EXPECT_EQ(e.code(), kErrSyntax);
      // Compares only as many characters as the expected message has, so the real message may go
      // on after it. A message that is too short still fails.
      EXPECT_EQ(std::string(e.what()).substr(0, std::string(c.message).size()), c.message);
    }
  }
}

TEST(ProjectText, BinaryInputIsRefusedAsNoText) {
  try {
    // The length is given because a plain C string would end at the first zero byte and the test
    // would lose its point. The header line has 17 characters including the newline, and the two
    // zero bytes make 19.
    parseProject(std::string("BEXREPORT 1 CARD\n\0\0", 19));
    FAIL();
  } catch (const ReportError& e) {
    EXPECT_EQ(std::string(e.what()), "Fehler in Zeile 1: die Datei ist keine Textdatei");
  }
}

// The inputs include names and texts with blanks, braces and doubled quotes, where the writer has
// to pick a spelling that the reader takes apart in the same way.
TEST(ProjectText, WrittenTextReadsBackTheSame) {
  // A condition's name may hold a "}" when written without braces; in braces it would end there.
  for (const char* text : {test::kSmallList, "BEXREPORT 1 CARD\nTEXT 0 0 1 1 IF {A B} = \"x\"\"y\" \"{{z}\"\n",
                           "BEXREPORT 1 CARD\nTEXT 0 0 1 1 IF A}B}+ \"t\"\n"}) {
    const Project p = parseProject(text);
    const std::string written = writeProject(p);
    // Writing a second time must give the identical text, which also covers positions and sizes
    // that the digest leaves out.
    EXPECT_EQ(writeProject(parseProject(written)), written);
    // The comparison with the first parse is needed as well: a writer that dropped an object would
    // still repeat its own output exactly.
    EXPECT_EQ(summary(parseProject(written)), summary(p));
  }
}

// The designer opens a new file with this text, so a skeleton has to parse and be of the kind that
// was asked for.
TEST(ProjectText, SkeletonsAreValid) {
  for (ProjectKind k : {ProjectKind::List, ProjectKind::Card, ProjectKind::Label})
    EXPECT_EQ(parseProject(skeletonProject(k)).kind, k);
}

// Every prefix of a valid project and random bytes: a project or a syntax error, never a crash.
TEST(ProjectText, TruncatedAndRandomInputNeverCrashes) {
  const std::string text = test::kSmallList;
  // Runs from the empty text up to and including the whole project, so the cut falls inside
  // keywords, numbers and quotes alike.
  for (std::size_t n = 0; n <= text.size(); ++n) {
    try {
      parseProject(text.substr(0, n));
    } catch (const ReportError& e) {
      // Only ReportError is caught. Any other exception leaves the test body and fails the test.
      EXPECT_EQ(e.code(), kErrSyntax);
    }
  }
  // The fixed seed gives the same inputs on each run, so a failure can be repeated.
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    std::string junk = round % 2 ? "BEXREPORT 1 LIST\n" : "";
    const int n = static_cast<int>(random() % 200);
    // The characters are those of numbers, quotes, placeholders, operators and keywords, which get
    // further into the parser than arbitrary bytes. The index runs from 0 to 31 and stays inside
    // the literal.
    for (int i = 0; i < n; ++i) junk += static_cast<char>(" \n\"{}=<>0123456789.-TEXTABLECOLUMN"[random() % 32]);
    try {
      parseProject(junk);
    } catch (const ReportError& e) {
      EXPECT_EQ(e.code(), kErrSyntax);
    }
  }
}

// Upper and lower case count the same, and only the extension of the last path part matters: in
// "/p/x.CRD/SALDEN" the ".CRD" belongs to a folder, so there is no kind.
TEST(ProjectText, KindOfTheExtensionOnly) {
  EXPECT_EQ(kindOfExtension("/p/BU_JOUR.LST"), ProjectKind::List);
  EXPECT_EQ(kindOfExtension("/p/ust_fin1.crd"), ProjectKind::Card);
  EXPECT_EQ(kindOfExtension("/p/X.LBL"), ProjectKind::Label);
  EXPECT_EQ(kindOfExtension("/p/x.CRD/SALDEN"), std::nullopt);
  EXPECT_EQ(kindOfExtension("/p/SALDEN.TXT"), std::nullopt);
}
}  // namespace
}  // namespace bex::report
