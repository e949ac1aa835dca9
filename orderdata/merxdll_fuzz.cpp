// libFuzzer target over whole invoicing folders: each input is a folder (its
// files, links, FIFOs and sparse stretches) and a script of export calls run
// against it. Besides the sanitizers it stops on a write outside the folder
// and on more than 256 MB written into it.
//
// Input: one byte mode, one byte of alert answers, then entries
//   [name index][kind][length: 2 bytes LE][length bytes][kind's extra bytes]
// up to a name index of 0xFF, then the script (one byte per call, arguments
// after it). With MERX_FUZZ_SEEDS=DIR set, the target writes its seeds, the
// demo folder of the fixture generator and the damaged folders of the tests,
// into DIR and exits.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "orderdata/fixtures/invoicing_folder.h"
#include "orderdata/merxdll.h"

namespace {

// An entry's index byte selects a name by position, modulo the 29 names, so 31 means LagerN.QMV.
// Reordering the list changes what stored inputs mean.
const char* const kNames[] = {
    "Kunden.QMV",   "ArtikelN.QMV", "LagerN.QMV",   "Auftrag.QMV",  "Auftrag2.QMV", "Abo.QMV",      "Abo2.QMV",
    "Bestell.QMV",  "Bestell2.QMV", "KASSE_A.QMV",  "KASSE2_A.QMV", "Position.QMV", "Positio2.QMV", "KASSE_P.QMV",
    "KASSE2_P.QMV", "Spezial.QMV",  "Kunden2.QMV",  "DirektN.QMV",  "Mitarbei.QMV", "Ar_Memo.QMV",  "Pos_Memo.QMV",
    "CONTROLL.NET", "CONTROLL.QMV", "CONTROLL.NUM", "BexFAKT.CFG",  "Artikel.QMV",  "Lager.QMV",    "Direkt.QMV",
    "StListe.QMV"};
constexpr std::size_t kNameCount = sizeof kNames / sizeof kNames[0];

// kKinds is the modulus for the kind byte and has to stay last; a kind byte of 7 means Grown.
enum Kind : std::uint8_t { Plain, Grown, AtOffset, Link, Fifo, Folder, kKinds };

const char* const kFieldNames[] = {
    "{KUNDEN.NUMMER}",  "{KUNDEN.NAME}",       "{KUNDEN.FIRMA}",   "{AUFTRAG.DATUM}", "{AUFTRAG.BEARDATUM}",
    "{AUFTRAG.NUMMER}", "{ARTIKEL.BEMERKUNG}", "{ARTIKEL.LANGTEXT}", "{MWST_0}",      "{MWST_4}",
    "{GESAMTPREIS}",    "{KUNDEN.NAME.30}",    "{AUFTRAG.STATUS}", "{LAGER.BESTAND}", "{SEITE}"};
constexpr std::size_t kFieldCount = sizeof kFieldNames / sizeof kFieldNames[0];

constexpr std::uint64_t kMaxWritten = 256ull << 20;
const std::vector<std::uint8_t> kOutside = {'a', 'b'};

// Walks the input without owning it. Reading past the end gives zeros, so a cut-off input still
// runs, and the position stays at or below size, which the length clamp in buildFolder depends on.
struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool atEnd() const { return at >= size; }
  std::uint8_t byte() { return at < size ? data[at++] : 0; }
  std::uint32_t u16() { return byte() | (static_cast<std::uint32_t>(byte()) << 8); }
  std::uint32_t u32() { return u16() | (u16() << 16); }
  // Mostly small record numbers; 0xFF takes four raw bytes.
  std::int32_t record() {
    // The shift by 2 makes bytes 0 and 1 the invalid numbers -2 and -1; byte 2 is record 0.
    const std::uint8_t b = byte();
    return b == 0xFF ? static_cast<std::int32_t>(u32()) : static_cast<std::int32_t>(b) - 2;
  }
  double real() {
    const std::uint8_t b = byte();
    // Multiples of three gain a half, so byte 3 gives 1.5 and byte 4 gives 2.
    if (b != 0xFF) return static_cast<double>(b) - 2 + (b % 3 == 0 ? 0.5 : 0);
    std::uint64_t u = u32() | (static_cast<std::uint64_t>(u32()) << 32);
    double d;
    std::memcpy(&d, &u, sizeof d);
    return d;
  }
};

std::string g_root;
std::string g_folder;
std::string g_outsideFile;
std::uint8_t g_answers = 0;

// Rotates the answer byte right and lets its new lowest bit choose button 1 or 2, so the answers
// repeat after eight alerts. 0x5A becomes 0x2D and answers 2 first.
int32_t answerAlert(int32_t, int32_t, const char*, const char*) {
  g_answers = static_cast<std::uint8_t>((g_answers >> 1) | (g_answers << 7));
  return (g_answers & 1) + 1;
}

void clearFolder() {
  DIR* d = ::opendir(g_folder.c_str());
  if (d == nullptr) std::abort();
  // Names are gathered first, because removing entries while readdir runs leaves it open which of
  // them it still returns.
  std::vector<std::string> names;
  while (const dirent* e = ::readdir(d))
    if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) names.emplace_back(e->d_name);
  ::closedir(d);
  for (const std::string& n : names) {
    const std::string path = g_folder + "/" + n;
    // unlink removes a link itself, not its target, and fails on a folder, which rmdir then takes.
    if (::unlink(path.c_str()) != 0) ::rmdir(path.c_str());
  }
}

void writeBytes(const std::string& path, const std::uint8_t* data, std::size_t size, off_t offset) {
  // The name may already be a link or FIFO from an earlier entry. O_NOFOLLOW keeps the target's
  // own writes out of the outside file, and O_NONBLOCK makes opening a FIFO without a reader fail
  // instead of hang. Without O_TRUNC, a later entry overlays the earlier bytes.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return;
  if (size > 0 && ::pwrite(fd, data, size, offset) < 0) {
  }
  ::close(fd);
}

void growTo(const std::string& path, off_t length) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0644);
  if (fd < 0) return;
  struct stat st {};
  // Lengthens only, so a small target length cannot cut off bytes just written. The added stretch
  // is a hole that reads as zeros.
  if (::fstat(fd, &st) == 0 && st.st_size < length && ::ftruncate(fd, length) != 0) {
  }
  ::close(fd);
}

void buildFolder(Reader& r) {
  clearFolder();
  while (!r.atEnd()) {
    const std::uint8_t index = r.byte();
    if (index == 0xFF) return;
    const std::string path = g_folder + "/" + kNames[index % kNameCount];
    const auto kind = static_cast<Kind>(r.byte() % kKinds);
    std::size_t length = r.u16();
    // An oversized length takes the rest of the input, so the bytes handed on stay inside it.
    if (length > r.size - r.at) length = r.size - r.at;
    const std::uint8_t* bytes = r.data + r.at;
    r.at += length;
    switch (kind) {
      case Plain: writeBytes(path, bytes, length, 0); break;
      // Apparent lengths up to 4 GiB, holding nothing beyond the bytes given.
      case Grown:
        writeBytes(path, bytes, length, 0);
        growTo(path, static_cast<off_t>(r.u16()) << 16);
        break;
      // The bytes after a hole, up to 16 GiB in.
      case AtOffset: writeBytes(path, bytes, length, static_cast<off_t>(r.u16()) << 18); break;
      // An earlier entry is removed first, as symlink fails on an existing name. A library write
      // through this link would change the outside file, which is compared after the run.
      case Link:
        ::unlink(path.c_str());
        if (::symlink(g_outsideFile.c_str(), path.c_str()) != 0) {
        }
        break;
      case Fifo: ::mkfifo(path.c_str(), 0600); break;
      case Folder: ::mkdir(path.c_str(), 0700); break;
      default: break;
    }
  }
}

void runScript(Reader& r) {
  for (int calls = 0; calls < 64 && !r.atEnd(); ++calls) {
    const char* text = nullptr;
    int32_t n = 0;
    double d = 0;
    switch (r.byte() % 20) {
      case 0: P_KUNDENLADEN(r.record()); break;
      case 1: P_ARTIKELLADEN(r.record()); break;
      case 2: P_LAGERLADEN(r.record()); break;
      case 3: P_AUFTRAGLADEN(r.record(), &n); break;
      case 4: P_KUNDENSPEICHERN(r.record()); break;
      case 5: P_ARTIKELSPEICHERN(r.record()); break;
      case 6: P_LAGERSPEICHERN(r.record()); break;
      case 7: P_AUFTRAGSPEICHERN(r.record()); break;
      case 8: P_POSITIONENLADEN(r.real()); break;
      case 9: P_POSITIONENSPEICHERN(r.real()); break;
      case 10: P_POSITIONENFINDE(&d); break;
      case 11: P_IMPORT_VODI(r.record(), &text); break;
      case 12: P_GETDATA(kFieldNames[r.byte() % kFieldCount], &text); break;
      case 13:
        P_KUNDENFINDE(&n);
        P_ARTIKELFINDE(&n);
        P_AUFTRAGFINDE(&n);
        break;
      case 14:
        P_SETAUFTRAGSTATUS(static_cast<int16_t>(r.u16()));
        P_SETAUFTRAGSTATUS2(static_cast<int16_t>(r.u16()));
        P_SETAUFTRAGBUCHNR1(r.record());
        break;
      case 15: P_OPEN_ALL(r.byte()); break;
      case 16: P_PATH_INI(g_folder.c_str()); break;
      case 17: P_CLOSE_ALL(); break;
      case 18: {
        // The import's own round: an order, its customer, its totals, saved back.
        const int32_t order = r.record();
        int32_t customer = 0;
        P_AUFTRAGLADEN(order, &customer);
        P_KUNDENLADEN(customer);
        P_IMPORT_VODI(order, &text);
        P_SETAUFTRAGSTATUS2(1);
        P_AUFTRAGSPEICHERN(order);
        break;
      }
      default: {
        // A name of the input's own bytes.
        std::string name(reinterpret_cast<const char*>(r.data + r.at), std::min<std::size_t>(r.size - r.at, r.byte() % 40));
        r.at += name.size();
        // A zero byte in the name ends it early for the C interface, though the reader has moved
        // past the whole name.
        P_GETDATA(name.c_str(), &text);
        break;
      }
    }
  }
}

// A missing file reads as empty, so deleting the outside file also counts as a change to it.
std::vector<std::uint8_t> readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::uint64_t bytesStored() {
  std::uint64_t total = 0;
  DIR* d = ::opendir(g_folder.c_str());
  if (d == nullptr) return 0;
  while (const dirent* e = ::readdir(d)) {
    struct stat st {};
    // st_blocks counts allocated units of 512 bytes, so holes cost nothing and a file grown to 4
    // GiB counts for little more than its real bytes. Links are not followed.
    if (::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode))
      total += static_cast<std::uint64_t>(st.st_blocks) * 512;
  }
  ::closedir(d);
  return total;
}

// Seeds: one entry per file of a folder written by the fixture generator.
void addEntry(std::vector<std::uint8_t>& seed, const char* name, Kind kind, const std::vector<std::uint8_t>& bytes,
              std::uint16_t extra = 0) {
  std::size_t index = 0;
  while (index < kNameCount && std::strcmp(kNames[index], name) != 0) ++index;
  seed.push_back(static_cast<std::uint8_t>(index));
  seed.push_back(kind);
  // The length field has 16 bits, so longer files are cut to 65,535 bytes.
  const std::size_t n = std::min<std::size_t>(bytes.size(), 0xFFFF);
  seed.push_back(static_cast<std::uint8_t>(n));
  seed.push_back(static_cast<std::uint8_t>(n >> 8));
  seed.insert(seed.end(), bytes.begin(), bytes.begin() + static_cast<long>(n));
  // Has to match what buildFolder reads for these two kinds; otherwise the entries that follow
  // would be read shifted by two bytes.
  if (kind == Grown || kind == AtOffset) {
    seed.push_back(static_cast<std::uint8_t>(extra));
    seed.push_back(static_cast<std::uint8_t>(extra >> 8));
  }
}

// Returns the seed without the end marker, so callers can append entries that override demo files.
// The demo folder stays on disk, and writeSeeds reads from it afterwards.
std::vector<std::uint8_t> demoSeed(const std::string& scratch, std::uint8_t mode) {
  clearFolder();
  bex::merx::fixtures::writeFolder(scratch, bex::merx::fixtures::demoFolder(2026));
  std::vector<std::uint8_t> seed = {mode, 0x5A};
  for (const char* name : kNames) {
    const std::string path = scratch + "/" + name;
    if (::access(path.c_str(), F_OK) == 0) addEntry(seed, name, Plain, readAll(path));
  }
  return seed;
}

// Call this after the last file entry, because whatever follows the 0xFF is script. Order bytes 2
// to 11 stand for records 0 to 9.
void endFolder(std::vector<std::uint8_t>& seed) {
  seed.push_back(0xFF);
  // The import over every order of the demo folder, then loads, saves and names.
  for (std::uint8_t order = 2; order < 12; ++order) {
    seed.push_back(18);
    seed.push_back(order);
  }
  // Calls and their arguments in one row: 0, 2 loads customer 0; 8, 3 loads position 1.5; 9, 4
  // saves position 2; 10, 13 and 17 take no argument.
  for (std::uint8_t call : {0, 2, 1, 2, 4, 2, 5, 2, 6, 2, 8, 3, 9, 4, 10, 12, 6, 12, 0, 13, 15, 5, 17})
    seed.push_back(call);
}

void writeSeed(const std::string& dir, const std::string& name, const std::vector<std::uint8_t>& seed) {
  std::ofstream out(dir + "/" + name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(seed.data()), static_cast<std::streamsize>(seed.size()));
}

std::vector<std::uint8_t> le32(std::int32_t v) {
  const auto u = static_cast<std::uint32_t>(v);
  return {static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8), static_cast<std::uint8_t>(u >> 16),
          static_cast<std::uint8_t>(u >> 24)};
}

void writeSeeds(const std::string& dir) {
  ::mkdir(dir.c_str(), 0755);
  const std::string& scratch = g_folder;
  for (std::uint8_t mode : {0, 2, 5}) {
    auto seed = demoSeed(scratch, mode);
    endFolder(seed);
    writeSeed(dir, "demo-" + std::to_string(mode), seed);
  }
  // Reads the demo folder left by the last demoSeed call, so it has to follow the loop. The next
  // line needs at least 373 bytes in that file.
  const std::vector<std::uint8_t> orders = readAll(scratch + "/Auftrag.QMV");
  const std::vector<std::uint8_t> order0(orders.begin(), orders.begin() + 373);
  {
    // An article remark chain that comes back to itself in a memo file grown sparse.
    auto seed = demoSeed(scratch, 0);
    // Two blocks of 69 bytes with the same layout. The words at 65 and 134 both hold 1, so block 0
    // leads to block 1 and block 1 to itself.
    std::vector<std::uint8_t> memo(138, 0);
    const auto put = [&](std::size_t at, const std::vector<std::uint8_t>& b) { std::copy(b.begin(), b.end(), memo.begin() + static_cast<long>(at)); };
    put(0, le32(-10));
    put(4, {27, 'H', 'a', 'l', 'l', 'o', 0});
    put(65, le32(1));
    put(69, le32(0));
    put(73, {0});
    put(134, le32(1));
    // 1000 is shifted by 16 bits to 65,536,000 bytes. Coming later under the same name, this entry
    // overlays the demo's own file.
    addEntry(seed, "Ar_Memo.QMV", Grown, memo, 1000);
    std::vector<std::uint8_t> articles = readAll(scratch + "/ArtikelN.QMV");
    const auto link = le32(0);
    std::copy(link.begin(), link.end(), articles.begin() + 230);
    addEntry(seed, "ArtikelN.QMV", Plain, articles);
    endFolder(seed);
    seed.insert(seed.end(), {1, 2, 12, 6});
    writeSeed(dir, "memo-circle", seed);
  }
  {
    // An order after a hole of 16 GiB, and a record file behind a link.
    auto seed = demoSeed(scratch, 0);
    // 0xFFFF shifted by 18 bits puts the record 256 KiB short of 16 GiB, while the demo's own
    // bytes remain at the start.
    addEntry(seed, "Auftrag.QMV", AtOffset, order0, 0xFFFF);
    addEntry(seed, "Auftrag2.QMV", Link, {});
    endFolder(seed);
    writeSeed(dir, "order-after-hole", seed);
  }
  {
    // A damaged counter and an article file grown sparse to 4 GiB.
    auto seed = demoSeed(scratch, 0);
    std::vector<std::uint8_t> counters(80, 0);
    const double inf = __builtin_inf();
    std::memcpy(counters.data(), &inf, 8);
    addEntry(seed, "CONTROLL.NUM", Plain, counters);
    addEntry(seed, "ArtikelN.QMV", Grown, readAll(scratch + "/ArtikelN.QMV"), 0xFFFF);
    endFolder(seed);
    // Customer byte 250 is record 248, loaded once and saved twice. The 0xFF after 1 and 5 makes
    // the next four bytes a raw record number, the same for loading and saving the article.
    seed.insert(seed.end(), {0, 250, 4, 250, 4, 250, 1, 0xFF, 0x00, 0x2D, 0x31, 0x01, 5, 0xFF, 0x00, 0x2D, 0x31, 0x01});
    writeSeed(dir, "counter-and-sparse", seed);
  }
  clearFolder();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* base = std::getenv("MERX_FUZZ_DIR");
  std::string pattern = std::string(base != nullptr ? base : "/dev/shm") + "/merxfuzz-XXXXXX";
  // mkdtemp fills in the X's in place, giving each process a folder of its own.
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  g_root = pattern;
  g_folder = g_root + "/daten";
  g_outsideFile = g_root + "/fremd";
  ::mkdir(g_folder.c_str(), 0700);
  MERX_SET_ALERT_HANDLER(answerAlert);
  if (const char* seeds = std::getenv("MERX_FUZZ_SEEDS")) {
    writeSeeds(seeds);
    std::exit(0);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  {
    // Rewritten for each input, before buildFolder can link to it, so the later comparison starts
    // from known bytes.
    std::ofstream out(g_outsideFile, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(kOutside.data()), static_cast<std::streamsize>(kOutside.size()));
  }
  Reader r{data, size};
  const std::uint8_t mode = r.byte();
  g_answers = r.byte();
  buildFolder(r);
  if (P_DLL_INI(g_folder.c_str()) == 1) {
    // Mode bytes such as 7 and 15 become 256, a value whose low byte is 0, the mode for orders.
    P_OPEN_ALL(mode % 8 == 7 ? 256 : mode % 8);
    runScript(r);
  }
  // Runs after a failed set-up too, and comes before the checks and the next input's clearing of
  // the folder.
  P_CLOSE_ALL();
  if (readAll(g_outsideFile) != kOutside) {
    std::fprintf(stderr, "a file outside the folder was written\n");
    std::abort();
  }
  if (bytesStored() > kMaxWritten) {
    std::fprintf(stderr, "more than 256 MB written into the folder\n");
    std::abort();
  }
  return 0;
}
