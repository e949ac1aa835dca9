// Compiles the record headers on their own until their routines land.
#include "orderdata/article_records.h"
#include "orderdata/customer_records.h"
#include "orderdata/order_records.h"
#include "orderdata/order_totals.h"
#include "orderdata/position_records.h"
#include "orderdata/stock_records.h"
