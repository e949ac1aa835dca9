#pragma once
// The library's process-wide state: one instance, reached through lib(). The
// C exports are the only entry; every export but the bit functions does
// nothing until the first P_DLL_INI made the buffers.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "orderdata/net_control.h"
#include "orderdata/number_counters.h"
#include "orderdata/record_buffers.h"
#include "orderdata/settings.h"
#include "orderdata/store.h"

namespace bex::merx {

struct Paths {
  std::string data;      // as the caller passed it, byte for byte
  std::string client;    // CONTROLL.NET, CONTROLL.QMV
  std::string settings;  // BexFAKT.CFG
  std::string customer;
  std::string article;
  std::string order;
  std::string stationId;  // this workstation's name in CONTROLL.NET
  std::string tempDir;    // private per-user folder, else the data path
};

// Per-file state the record routines keep beside the buffers.
struct RecordState {
  std::int32_t customerNewSlot = 0;
  std::int32_t articleNewSlot = -1;
  std::int32_t orderNewSlot = -1;
  bool specialNotFound = false;
  std::int32_t specialNewSlot = 0;
  bool customerExtNotFound = false;
  std::int32_t customerExtNewSlot = -1;
  std::int32_t lastCustomerExtHit = 0;
  std::int32_t memoSearchStart = 0;
  bool customerNotFound = false;
  bool articleNotFound = false;
  bool stockNotFound = false;
  bool orderNotFound = false;
  bool orderSearchStarted = false;  // the first order search tries the document numbers first
  // Gross and net sums per VAT class; only entries 0..4 are ever cleared.
  std::array<double, 11> vatClassGross{};
  std::array<double, 11> vatClassNet{};
  // ArticleNumberList: the article numbers by record number, trimmed, as the
  // article search read them; empty until that search runs.
  std::vector<std::string> articleNumberList;
};

struct Library {
  bool buffersAllocated = false;
  std::int32_t lastResult = 0;
  std::uint8_t orderKind = 0;
  int networkMode = 0;
  int listFileMode = 0;
  Paths paths;
  Settings settings;
  NumberCounters counters;
  RecordBuffers buffers;
  RecordState records;
  Store store;
  NetControl net;
  std::string outputText;  // the text last handed out, valid until the next call
};

Library& lib();

// P_DLL_INI and P_PATH_INI without the C layer; both return the export's result.
std::int32_t initialiseLibrary(const std::string& dataPath);
std::int32_t switchDataPath(const std::string& dataPath);

// Today as day.month.year with two, two and four digits.
std::string todayText();
// Today's day, month and year as numbers, taken from that text.
void SplitTodaysDate(std::uint8_t& day, std::uint8_t& month, std::int32_t& year);

// The value of the first environment entry that contains `name` when both are
// compared in capitals; the entry's own spelling is kept. Empty values do not count.
std::string GetEnvironmentValue(const std::string& name);

// -1 when a file can be created (not through a link) and removed in dir, else 0.
int TestDirectoryWritable(const std::string& dir);

// The folder for the library's temporary files below `base`: private to this
// user, made without following links. Empty when that cannot be had.
std::string privateTempDir(const std::string& base);

}  // namespace bex::merx
