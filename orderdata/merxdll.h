/* orderdata/merxdll.h: the C interface of libmerxdll.so, the order-data library.
 *
 * Conventions that hold for every function below:
 *  1. Texts are zero-terminated Windows-1252 bytes, in and out; the library
 *     never converts them. The deletion marker of the record files is the
 *     Windows-1252 text "**gelöscht**" (2A 2A 67 65 6C F6 73 63 68 74 2A 2A).
 *  2. Input texts are copied at once; the library keeps no pointer to them.
 *  3. Output texts (P_GETDATA, P_IMPORT_VODI) are written as a pointer into
 *     storage the library owns. The caller never frees them and copies them
 *     before its next call: the next call may overwrite them.
 *  4. P_DLL_INI comes first. Any other call before it returns 0 and does
 *     nothing; a NULL pointer argument is treated the same way.
 *  5. No failure of a single record is reported through a load's result: a
 *     load that misses leaves a blank record. Saves that could not write
 *     their whole record return 0.
 *  6. One thread only. The alert handler runs inside the call that raised the
 *     alert and must not call back into the library.
 *  7. No C++ exception leaves the library; an internal fault gives the result
 *     of a failed call (0, or a blank record).
 */
#ifndef MERXDLL_H
#define MERXDLL_H

#include <stdint.h>

#if defined(MERXDLL_BUILDING)
#define MERX_API __attribute__((visibility("default")))
#else
#define MERX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Set-up. 1 on success; 0 when the invoicing program's settings carry a
 * version of 4.0 or above (after an alert). */
MERX_API int32_t P_DLL_INI(const char *dataPath);
MERX_API int32_t P_PATH_INI(const char *dataPath);

/* Opens the record files: mode 0 orders, 1 subscriptions, 2 purchase orders,
 * 5 till receipts. A file that is a link or not a regular file, holds more
 * than 16 M records or records after a hole stays closed, after message 2. 1 on success; 0 with nothing opened or closed for a mode
 * whose low byte names no order kind with a number counter (above 3), and
 * while another workstation holds the invoicing program's exclusive lock
 * (slot 0 of CONTROLL.NET reads "GESPERRT"); 0 with every file closed for a
 * data path that is empty, not an existing folder, or too long for the names
 * of the files in it. */
MERX_API int32_t P_OPEN_ALL(int32_t mode);
MERX_API int32_t P_CLOSE_ALL(void);

/* Field value by form-variable name, such as "{KUNDEN.NUMMER}", from the
 * records now loaded; a name that matches nothing comes back as it was
 * given. 1 with *value set; 0 before P_DLL_INI or for a NULL argument, with
 * *value unchanged. A name with a width suffix ("{KUNDEN.NAME.30}") or a page
 * word makes this and every later value keep its trailing blanks. */
MERX_API int32_t P_GETDATA(const char *name, const char **value);

/* Loads, saves and counts; record numbers count from 0. A load returns the
 * result word (1 after a successful set-up) whatever it found: a record that
 * is missing, deleted, out of range or unreadable loads as the blank record.
 * P_AUFTRAGLADEN writes the order's customer record number (0 for a blank
 * order) and returns 0 for a NULL pointer.
 * A save returns the result word only when its whole record was written, and
 * 0 when it was not: after message 2 (write error; a record number more
 * than one record past the end, negative or not finite, or beyond a hole of
 * a sparse file; another instance's save lock held for more than a few
 * seconds; a number counter in CONTROLL.NUM that can give no new number),
 * message 37 (order without customer) or "Nein" to message 28 or 29 (almost
 * empty customer or article). No alert is shown while a save lock is held. P_LAGERSPEICHERN and P_POSITIONENSPEICHERN write the record
 * number given: records skipped on the way get the blank stock record or the
 * free position, up to 4,096 of them.
 * Position record numbers are reals: NaN, infinities and numbers of -1 or
 * below load the blank position; a fraction is cut off. */
MERX_API int32_t P_KUNDENLADEN(int32_t rec);
MERX_API int32_t P_ARTIKELLADEN(int32_t rec);
MERX_API int32_t P_LAGERLADEN(int32_t rec);
MERX_API int32_t P_AUFTRAGLADEN(int32_t rec, int32_t *customerRec);
MERX_API int32_t P_KUNDENSPEICHERN(int32_t rec);
MERX_API int32_t P_ARTIKELSPEICHERN(int32_t rec);
MERX_API int32_t P_LAGERSPEICHERN(int32_t rec);
MERX_API int32_t P_AUFTRAGSPEICHERN(int32_t rec);
MERX_API int32_t P_KUNDENFINDE(int32_t *count);
MERX_API int32_t P_ARTIKELFINDE(int32_t *count);
MERX_API int32_t P_AUFTRAGFINDE(int32_t *count);
MERX_API int32_t P_POSITIONENLADEN(double rec);
MERX_API int32_t P_POSITIONENSPEICHERN(double rec);
/* A free position record, claimed for this workstation; the loaded position
 * stays as it was. */
MERX_API int32_t P_POSITIONENFINDE(double *rec);

/* Order totals of order rec: eleven numbers, each followed by ";": the total,
 * then gross and tax of VAT classes 0 to 4. 1 on success. 0 with the empty
 * text when the order's positions cannot be summed whole (a chain that runs
 * in a circle, past the end of the position file or into a free or unreadable
 * position, a value that is not a finite number): no partial sum is ever
 * handed out. */
MERX_API int32_t P_IMPORT_VODI(int32_t rec, const char **text);

/* Bits; the bit number is taken modulo 32. P_GETBIT gives -1 or 0. */
MERX_API int32_t P_GETBIT(int32_t value, int32_t bit);
MERX_API int32_t P_SETBIT(int32_t value, int32_t bit);
MERX_API int32_t P_CLRBIT(int32_t value, int32_t bit);

/* Status words and booking numbers of the loaded order. Setters change the
 * buffer only; nothing reaches the files before P_AUFTRAGSPEICHERN. */
MERX_API int32_t P_AUFTRAGSTATUS(void);
MERX_API int32_t P_AUFTRAGSTATUS2(void);
MERX_API int32_t P_SETAUFTRAGSTATUS(int16_t status);
MERX_API int32_t P_SETAUFTRAGSTATUS2(int16_t status);
MERX_API int32_t P_GETAUFTRAGBUCHNR1(void);
MERX_API int32_t P_GETAUFTRAGBUCHNR2(void);
MERX_API int32_t P_SETAUFTRAGBUCHNR1(int32_t number);
MERX_API int32_t P_SETAUFTRAGBUCHNR2(int32_t number);

/* Alerts. The library links no GUI: the host may install a handler that
 * shows the alert and returns the 1-based number of the button chosen.
 *  number:  the message number of the catalogue (0..69), or one of the
 *           MERX_ALERT_ values below for the two alerts outside it;
 *  icon:    1 exclamation mark, 2 question mark, 3 stop sign, 4 information;
 *  buttons: button captions separated by "|", "&" before an access letter;
 *  text:    the message, "|" ending each line.
 * Texts are Windows-1252. A result outside the buttons counts as the last
 * button (the one that cancels). Without a handler (or after installing
 * NULL) the alert goes to standard error and is answered with button 1. */
#define MERX_ALERT_VERSION (-1)    /* settings file too new for this library */
#define MERX_ALERT_CONVERSION (-2) /* converting old record files failed */
#define MERX_ALERT_NUMBER (-3)     /* a number shown, buttons "Weiter|Ende" */
#define MERX_ALERT_RESOURCES (-4)  /* free memory and swap of the machine */
typedef int32_t (*MerxAlertHandler)(int32_t number, int32_t icon,
                                    const char *buttons, const char *text);
MERX_API void MERX_SET_ALERT_HANDLER(MerxAlertHandler handler);

#ifdef __cplusplus
}
#endif

#endif /* MERXDLL_H */
