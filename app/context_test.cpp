/*
 * Checks the start values of the shared context and the filling of the path holders. Both objects
 * outlive a single test, so each test calls InitGlobals itself instead of relying on what an
 * earlier one left. The fixture sets the two environment variables from which the directories are
 * derived.
 */
#include "app/context.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/base/error.h"
#include "platform/base/test_refusal.h"

namespace {
using bex::app::CurrentContext;
using bex::app::PathHolders;
using bex::testing::expectRefusal;

std::string repeat(const std::string& piece, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += piece;
  return out;
}

class ContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Set again for each test, because the limit test below replaces this variable with its own
    // long paths.
    setenv("BEX_VODI_HOME", "/srv/bex", 1);
    setenv("HOME", "/home/erika", 1);
  }
};

TEST_F(ContextTest, InitGlobalsSetsEveryStartValueAndClearsTheRest) {
  auto& c = CurrentContext();
  // Everything is first set to something other than its start value; otherwise a field that
  // InitGlobals forgot could pass by still holding its default.
  c.ClientNo = 7;
  c.FiscalYear = 1997;
  c.ClientDir = "/x/MAN7";
  c.DataDir = "/x/MAN7/1997";
  c.OrderDllState = -3;
  c.CollectiveCustomerAccount = 10000;
  c.CollectiveSupplierAccount = 70000;
  c.UseCollectiveAccounts = 1;
  c.SalesAccountMap[20] = 4;
  c.OrderAccountMap[0] = 5;
  c.PaymentAccountMap[10] = 6;

  bex::app::InitGlobals();

  EXPECT_EQ(c.ProductName, "Bex - Vodi 97");
  EXPECT_EQ(c.ReleaseText, "Release 1.2");
  EXPECT_EQ(c.ProgramTitle, "Bex - Vodi 97 Release 1.2 für Windows");
  EXPECT_EQ(c.ProgramDir, "/srv/bex");
  EXPECT_EQ(c.InvoicingDataDir, "/home/erika/BEXFAKT");
  EXPECT_EQ(c.OrderDllState, 1);
  EXPECT_EQ(c.ClientNo, 0);
  EXPECT_EQ(c.FiscalYear, 0);
  EXPECT_EQ(c.ClientDir, "");
  EXPECT_EQ(c.DataDir, "");
  EXPECT_EQ(c.CollectiveCustomerAccount, 0);
  EXPECT_EQ(c.CollectiveSupplierAccount, 0);
  EXPECT_EQ(c.UseCollectiveAccounts, 0);
  EXPECT_EQ(c.SalesAccountMap, bex::app::AccountMap{});
  EXPECT_EQ(c.OrderAccountMap, bex::app::AccountMap{});
  EXPECT_EQ(c.PaymentAccountMap, bex::app::AccountMap{});
}

TEST_F(ContextTest, ProgramDirectoryLimitCountsCharacters) {
  // In UTF-8 "ä" takes two bytes, so this path has 200 characters but 399 bytes. Accepting it
  // shows that characters are counted, and the added "b" makes 201.
  const std::string atLimit = "/" + repeat("ä", 199);
  setenv("BEX_VODI_HOME", atLimit.c_str(), 1);
  bex::app::InitGlobals();
  EXPECT_EQ(CurrentContext().ProgramDir, atLimit);

  const std::string tooLong = atLimit + "b";
  setenv("BEX_VODI_HOME", tooLong.c_str(), 1);
  expectRefusal([&] { bex::app::InitGlobals(); },
                "Das Programmverzeichnis \"" + tooLong + "\" ist länger als 200 Zeichen.");
}

TEST_F(ContextTest, SetDatabasePathsFillsTheThreeHolders) {
  bex::app::InitGlobals();
  // The client directory is set before the call, because SetDatabasePaths takes it from the
  // context and only the year directory from its argument.
  CurrentContext().ClientDir = "/srv/bex/MAN2";
  CurrentContext().DataDir = "/srv/bex/MAN2/1998";
  bex::app::SetDatabasePaths(CurrentContext().DataDir);
  const auto& h = PathHolders();
  EXPECT_EQ(h.Tbl_Manandt.DatabaseName, "/srv/bex/MAN2/1998");
  EXPECT_EQ(h.Tbl_Vodi.DatabaseName, "/srv/bex");
  EXPECT_EQ(h.Tbl_Vodi.TableName, "MANDANT.DB");
  EXPECT_EQ(h.Tbl_Mandant_Echt.DatabaseName, "/srv/bex/MAN2");
  EXPECT_EQ(h.Tbl_Mandant_Echt.TableName, "BU_JAHR.DB");
}

TEST_F(ContextTest, SetDatabasePathsRefusesAnOverlongDirectoryAndKeepsTheHolders) {
  bex::app::InitGlobals();
  CurrentContext().ClientDir = "/srv/bex/MAN1";
  // A successful call comes first, so that the last expectation compares with a known earlier
  // directory and not with an empty holder.
  bex::app::SetDatabasePaths("/srv/bex/MAN1/1997");
  // The slash and 200 x make 201 characters, one over the limit.
  const std::string tooLong = "/" + repeat("x", 200);
  expectRefusal([&] { bex::app::SetDatabasePaths(tooLong); },
                "Das Verzeichnis \"" + tooLong + "\" ist länger als 200 Zeichen.");
  EXPECT_EQ(PathHolders().Tbl_Manandt.DatabaseName, "/srv/bex/MAN1/1997");
}
}  // namespace
