/*
 * Checks the path, directory and copy helpers against the real file system. Each FileHelpers test
 * works in its own fresh directory under /tmp, which TearDown removes again; the errno texts and
 * ExtractDir need no files and run as plain tables. Besides the returned value, the tests look at
 * what is left on disk: no probe file, no partial copy, no changed link target. Refusals are
 * compared with the full German message.
 */
#include "app/file_helpers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/base/error.h"
#include "platform/db/db_test_support.h"

namespace bex::app {
namespace {

namespace fs = std::filesystem;

// Binary, so that bytes arrive unchanged. A file that cannot be opened reads as the empty text.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const std::string& path, const std::string& content) {
  // The temporary stream closes at the end of the statement, so the content is on file before the
  // next call looks at it.
  std::ofstream(path, std::ios::binary) << content;
}

using bex::db::testing::errorOf;

class FileHelpers : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X in place, which is why this is a writable array and not a pointer
    // to a literal.
    char tmpl[] = "/tmp/bex_files_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    m_dir = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    // Tests take away write permission, and a directory without it does not let its entries be
    // deleted; the rights come back before remove_all. The error_code overloads report problems
    // through ec instead of throwing.
    fs::permissions(m_dir, fs::perms::all, ec);
    for (const auto& e : fs::recursive_directory_iterator(m_dir, ec))
      if (e.is_directory()) fs::permissions(e.path(), fs::perms::owner_all, ec);
    fs::remove_all(m_dir, ec);
  }
  std::string m_dir;
};

// What a failed system call says in a window: German, never the C library's English.
TEST(SystemErrorText, GermanForEachKnownErrno) {
  // ENOSPC and EDQUOT share one text. EXDEV has no case in the switch and shows the fallback with
  // its Linux number, 18.
  struct Case {
    int err;
    const char* text;
  } cases[] = {
      {EACCES, "keine Berechtigung"},
      {EROFS, "der Datenträger ist schreibgeschützt"},
      {ENOSPC, "der Datenträger ist voll"},
      {EDQUOT, "der Datenträger ist voll"},
      {EFBIG, "die Datei ist zu groß"},
      {EIO, "Ein-/Ausgabefehler des Datenträgers"},
      {ENOTDIR, "ein Teil des Pfades ist kein Verzeichnis"},
      {EXDEV, "Systemfehler 18"},
  };
  for (const auto& c : cases) EXPECT_EQ(bex::app::SystemErrorText(c.err), c.text) << c.err;
}

// The cut is at the last "/": in "man1/1997/" that is index 9, which leaves "man1/1997". Cutting
// by bytes is fine for "/Bücher", as no UTF-8 multi-byte character contains the byte of "/".
TEST(ExtractDir, Cases) {
  struct Case { const char* path; const char* dir; };
  const Case cases[] = {
      {"/vodi/BEX_VODI.EXE", "/vodi"},
      {"/vodi/man1/1997/KONTEN.DB", "/vodi/man1/1997"},
      {"/X.EXE", "/"},
      {"KONTEN.DB", ""},
      {"", ""},
      {"man1/1997/", "man1/1997"},
      {"/Bücher/Maß.DB", "/Bücher"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtractDir(c.path), c.dir) << c.path;
}

TEST_F(FileHelpers, DirIsWritableLeavesNoProbe) {
  EXPECT_TRUE(DirIsWritable(m_dir));
  EXPECT_FALSE(fs::exists(m_dir + "/DIRTST.TST"));
  EXPECT_TRUE(fs::is_empty(m_dir));
}

TEST_F(FileHelpers, DirIsWritableOnAMissingDirectoryCreatesNothing) {
  // The open fails with ENOENT, not EEXIST, so there is no second try and O_CREAT makes no parent
  // directory.
  EXPECT_FALSE(DirIsWritable(m_dir + "/MAN1"));
  EXPECT_FALSE(fs::exists(m_dir + "/MAN1"));
  EXPECT_TRUE(fs::is_empty(m_dir));
}

TEST_F(FileHelpers, DirIsWritableOnAFileIsFalse) {
  writeFile(m_dir + "/datei", "x");
  // The probe path would run through a regular file, which the system refuses with ENOTDIR.
  EXPECT_FALSE(DirIsWritable(m_dir + "/datei"));
  EXPECT_EQ(readFile(m_dir + "/datei"), "x");
}

TEST_F(FileHelpers, DirIsWritableNeverWritesThroughALink) {
  const std::string outside = m_dir + "/outside";
  fs::create_directory(outside);
  const std::string victim = outside + "/victim.txt";
  writeFile(victim, "wertvoll");
  const std::string probeDir = m_dir + "/probe";
  fs::create_directory(probeDir);

  // First a symbolic link under the probe's name: O_EXCL fails on the link itself, the link is
  // deleted and a new file takes its place.
  fs::create_symlink(victim, probeDir + "/DIRTST.TST");
  EXPECT_TRUE(DirIsWritable(probeDir));
  EXPECT_EQ(readFile(victim), "wertvoll");
  // symlink_status looks at the name itself, so the answer does not depend on where a link leads.
  EXPECT_FALSE(fs::exists(fs::symlink_status(probeDir + "/DIRTST.TST")));

  // A hard link is no symbolic link, so O_NOFOLLOW would not stop it; O_EXCL does. Deleting the
  // probe's name leaves the file reachable as victim.txt.
  fs::create_hard_link(victim, probeDir + "/DIRTST.TST");
  EXPECT_TRUE(DirIsWritable(probeDir));
  EXPECT_EQ(readFile(victim), "wertvoll");
  EXPECT_FALSE(fs::exists(probeDir + "/DIRTST.TST"));
}

TEST_F(FileHelpers, DirIsWritableReplacesALeftoverProbe) {
  writeFile(m_dir + "/DIRTST.TST", "alt");
  // True shows that the old file was no obstacle, and its absence afterwards that the new probe
  // was deleted too.
  EXPECT_TRUE(DirIsWritable(m_dir));
  EXPECT_FALSE(fs::exists(m_dir + "/DIRTST.TST"));
}

TEST_F(FileHelpers, DirIsWritableOnAReadOnlyDirectoryIsFalse) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  const std::string ro = m_dir + "/ro";
  fs::create_directory(ro);
  // Creating an entry needs write permission on the directory; read and search alone are not
  // enough.
  fs::permissions(ro, fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(DirIsWritable(ro));
}

TEST_F(FileHelpers, DirIsWritableRefusesTooLongPaths) {
  // A path of 201 characters that exists: shortening it would probe its parent.
  std::string dir = m_dir + "/";
  // Fills up to one character over the limit. With the 21 characters of m_dir and the "/" that
  // makes 179 letters, still a valid name for the file system, so the refusal comes from the
  // helper.
  dir += std::string(201 - dir.size(), 'a');
  fs::create_directory(dir);
  EXPECT_FALSE(DirIsWritable(dir));
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(FileHelpers, MakeDirCreatesAWritableDirectory) {
  EXPECT_TRUE(MakeDir(m_dir + "/MAN1"));
  EXPECT_TRUE(fs::is_directory(m_dir + "/MAN1"));
  EXPECT_TRUE(fs::is_empty(m_dir + "/MAN1"));
}

TEST_F(FileHelpers, MakeDirRefusals) {
  fs::create_directory(m_dir + "/MAN1");
  // Built to 201 characters, so MakeDir reports its own length text and never calls mkdir.
  std::string tooLong = m_dir + "/";
  tooLong += std::string(201 - tooLong.size(), 'b');
  struct Case { const char* name; std::string dir; std::string message; };
  const Case cases[] = {
      {"exists already", m_dir + "/MAN1",
       "Das Verzeichnis " + m_dir + "/MAN1 konnte nicht angelegt werden: es ist bereits vorhanden."},
      {"parent missing", m_dir + "/fehlt/1997",
       "Das Verzeichnis " + m_dir +
           "/fehlt/1997 konnte nicht angelegt werden: es ist nicht vorhanden oder sein übergeordnetes "
           "Verzeichnis fehlt."},
      {"too long", tooLong,
       "Das Verzeichnis " + tooLong + " konnte nicht angelegt werden: der Pfad ist länger als 200 Zeichen."},
  };
  for (const Case& c : cases) EXPECT_EQ(errorOf([&] { MakeDir(c.dir); }), c.message) << c.name;
  EXPECT_FALSE(fs::exists(tooLong));
  // The existing directory is still writable and holds no probe.
  EXPECT_TRUE(fs::is_empty(m_dir + "/MAN1"));
}

TEST_F(FileHelpers, MakeDirReportsAnUnwritableNewDirectory) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into read-only directories";
  // The mask leaves 0777 & ~0277 = 0500: mkdir succeeds, but the new directory cannot be written,
  // so MakeDir returns false without throwing. The umask holds for the whole process and is put
  // back before the checks.
  const mode_t old = umask(0277);
  const bool result = MakeDir(m_dir + "/ro");
  umask(old);
  EXPECT_FALSE(result);
  EXPECT_TRUE(fs::is_directory(m_dir + "/ro"));
}

TEST_F(FileHelpers, CopyFileCopiesEveryByte) {
  std::string content;
  // More than one 65536-byte buffer, so several rounds are needed. The pattern repeats every 251
  // bytes and does not divide the buffer size, so a repeated or swapped block would show.
  for (int i = 0; i < 200000; ++i) content += static_cast<char>(i % 251);
  writeFile(m_dir + "/UST_FIN1.CRP", content);
  // Longer than the source: without truncation 100000 bytes of "x" would remain at the end.
  writeFile(m_dir + "/UST_FIN2.CRP", std::string(300000, 'x'));
  EXPECT_TRUE(CopyFile(m_dir + "/UST_FIN1.CRP", m_dir + "/UST_FIN2.CRP"));
  EXPECT_EQ(readFile(m_dir + "/UST_FIN2.CRP"), content);
  EXPECT_TRUE(CopyFile(m_dir + "/UST_FIN1.CRP", m_dir + "/neu.crp"));
  EXPECT_EQ(readFile(m_dir + "/neu.crp"), content);
}

TEST_F(FileHelpers, CopyFileOfAnEmptyFile) {
  writeFile(m_dir + "/leer", "");
  writeFile(m_dir + "/ziel", "alt");
  // The first read returns 0, so the truncation alone empties the destination.
  EXPECT_TRUE(CopyFile(m_dir + "/leer", m_dir + "/ziel"));
  EXPECT_EQ(readFile(m_dir + "/ziel"), "");
}

TEST_F(FileHelpers, CopyFileRaisesWhenTheSourceCannotBeOpened) {
  fs::create_directory(m_dir + "/ordner");
  struct Case { const char* name; std::string source; std::string message; };
  const Case cases[] = {
      {"missing", m_dir + "/fehlt.crp",
       "Die Datei " + m_dir + "/fehlt.crp kann nicht geöffnet werden: es ist nicht vorhanden oder sein "
                              "übergeordnetes Verzeichnis fehlt."},
      {"directory", m_dir + "/ordner", "Die Datei " + m_dir + "/ordner kann nicht geöffnet werden: es ist ein Verzeichnis."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorOf([&] { CopyFile(c.source, m_dir + "/ziel"); }), c.message) << c.name;
    // The source is checked before the destination is touched, so a failed call leaves no empty
    // file behind.
    EXPECT_FALSE(fs::exists(m_dir + "/ziel")) << c.name;
  }
}

TEST_F(FileHelpers, CopyFileIsFalseWhenTheDestinationCannotBeWritten) {
  writeFile(m_dir + "/quelle", "inhalt");
  fs::create_directory(m_dir + "/ordner");
  std::string tooLong = m_dir + "/";
  tooLong += std::string(201 - tooLong.size(), 'c');
  // One destination for each way to fail: no parent directory, a directory in the file's place,
  // and a path refused for its length before any open.
  const std::string destinations[] = {m_dir + "/fehlt/ziel", m_dir + "/ordner", tooLong};
  for (const std::string& d : destinations) {
    EXPECT_FALSE(CopyFile(m_dir + "/quelle", d)) << d;
    EXPECT_EQ(readFile(m_dir + "/quelle"), "inhalt");
  }
  EXPECT_FALSE(fs::exists(tooLong));
}

TEST_F(FileHelpers, CopyFileNeverWritesThroughALinkAtTheDestination) {
  writeFile(m_dir + "/quelle", "neu");
  writeFile(m_dir + "/fremd", "fremder Inhalt");
  fs::create_symlink(m_dir + "/fremd", m_dir + "/verweis");
  // A dangling link: an open that followed it would create "nirgends".
  fs::create_symlink(m_dir + "/nirgends", m_dir + "/haengt");
  EXPECT_FALSE(CopyFile(m_dir + "/quelle", m_dir + "/verweis"));
  EXPECT_EQ(readFile(m_dir + "/fremd"), "fremder Inhalt");
  EXPECT_TRUE(fs::is_symlink(m_dir + "/verweis"));
  EXPECT_FALSE(CopyFile(m_dir + "/quelle", m_dir + "/haengt"));
  EXPECT_FALSE(fs::exists(m_dir + "/nirgends"));
  EXPECT_TRUE(fs::is_symlink(m_dir + "/haengt"));
}

TEST_F(FileHelpers, CopyFileOntoItselfKeepsTheFile) {
  writeFile(m_dir + "/quelle", "inhalt");
  fs::create_symlink(m_dir + "/quelle", m_dir + "/verweis");
  EXPECT_TRUE(CopyFile(m_dir + "/quelle", m_dir + "/quelle"));
  // This link leads to the source, so the comparison of inodes answers true before the open that
  // refuses links.
  EXPECT_TRUE(CopyFile(m_dir + "/quelle", m_dir + "/verweis"));
  EXPECT_EQ(readFile(m_dir + "/quelle"), "inhalt");
}

}  // namespace
}  // namespace bex::app
