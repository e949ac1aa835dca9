/* Calls the exports from plain C, as a host written in C would. */
#include "orderdata/merxdll.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

static int failures = 0;

#define CHECK(cond)                                                   \
  do {                                                                \
    if (!(cond)) {                                                    \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      ++failures;                                                     \
    }                                                                 \
  } while (0)

static int32_t alerts = 0;

static int32_t answer(int32_t number, int32_t icon, const char *buttons, const char *text) {
  (void)number;
  (void)icon;
  (void)buttons;
  (void)text;
  ++alerts;
  return 1;
}

static void removeDir(const char *dir) {
  char cmd[600];
  snprintf(cmd, sizeof cmd, "rm -rf '%s'", dir);
  if (system(cmd) != 0) fprintf(stderr, "could not remove %s\n", dir);
}

int main(void) {
  char dir[] = "/tmp/merxctest-XXXXXX";
  int32_t count = -1;
  const char *text = NULL;
  char path[300];
  FILE *f;

  /* The result fits a bit number taken modulo 32: 33 then names bit 1, which is set in 2, and a
     set bit reads as -1, not 1. */
  CHECK(P_GETBIT(2, 33) == -1);
  CHECK(P_SETBIT(0, 31) == INT32_MIN);
  CHECK(P_CLRBIT(-1, 0) == -2);
  /* No folder is set yet, so opening has to fail here; the same call gives 1 after P_DLL_INI and
     P_PATH_INI below. */
  CHECK(P_OPEN_ALL(0) == 0);

  /* A setup failure returns 2, apart from the 1 that stands for failed checks. */
  if (mkdtemp(dir) == NULL) return 2;
  snprintf(path, sizeof path, "%s/Auftrag.QMV", dir);
  f = fopen(path, "wb");
  if (f == NULL) return 2;
  {
    /* 1119 bytes make three whole records of 373 bytes, the count P_AUFTRAGFINDE must give. */
    unsigned char rec[373 * 3];
    memset(rec, ' ', sizeof rec);
    fwrite(rec, 1, sizeof rec, f);
  }
  fclose(f);

  /* The handler replies 1 and counts, so a message neither stops the run nor passes unseen. */
  MERX_SET_ALERT_HANDLER(answer);
  CHECK(P_DLL_INI(dir) == 1);
  CHECK(P_PATH_INI(dir) == 1);
  CHECK(P_OPEN_ALL(0) == 1);
  CHECK(P_AUFTRAGFINDE(&count) == 1);
  CHECK(count == 3);
  /* 0x8002 is 32770, which as a signed 16-bit value is 32770 - 65536 = -32766. */
  CHECK(P_SETAUFTRAGSTATUS((int16_t)0x8002) == 1);
  CHECK(P_AUFTRAGSTATUS() == -32766);
  CHECK(P_SETAUFTRAGBUCHNR2(12) == 1);
  CHECK(P_GETAUFTRAGBUCHNR2() == 12);
  CHECK(P_GETDATA("{AUFTRAG.NUMMER}", &text) == 1);
  CHECK(text != NULL && text[0] == '\0');
  {
    int32_t customer = 99;
    double slot = -1;
    /* Blank-filled records: the customer link reads 20202020 hex, the first
     * position a tiny real that names record 0 of an empty position file. */
    CHECK(P_AUFTRAGLADEN(1, &customer) == 1);
    CHECK(customer == 0x20202020);
    CHECK(P_IMPORT_VODI(1, &text) == 0);
    CHECK(text != NULL && text[0] == '\0');
    /* Record 5 lies past the three in the file: the load still gives 1, but the customer link is
       now 0 instead of four blanks. */
    CHECK(P_AUFTRAGLADEN(5, &customer) == 1);
    CHECK(customer == 0);
    CHECK(P_IMPORT_VODI(5, &text) == 1);
    CHECK(text != NULL && strcmp(text, "0;0;0;0;0;0;0;0;0;0;0;") == 0);
    CHECK(P_KUNDENLADEN(-1) == 1);
    CHECK(P_ARTIKELLADEN(0) == 1);
    CHECK(P_LAGERLADEN(0) == 1);
    CHECK(P_POSITIONENLADEN(0.5) == 1);
    CHECK(P_POSITIONENFINDE(&slot) == 1);
    CHECK(slot == 0);
    CHECK(P_AUFTRAGSPEICHERN(9) == 0); /* more than one record past the end */
    /* The refused save accounts for the one message; the loads past the end above must raise none. */
    CHECK(alerts == 1);
  }
  CHECK(P_CLOSE_ALL() == 1);

  removeDir(dir);
  if (failures != 0) fprintf(stderr, "%d checks failed\n", failures);
  return failures == 0 ? 0 : 1;
}
