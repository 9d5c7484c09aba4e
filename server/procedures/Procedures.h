#pragma once

#include "Procedure.h"

namespace tvk::server {

// The stored procedures clients call, written in C++ and run through the session's T-SQL
// engine, so they behave alike on every store. Each runs as one transaction and changes
// nothing when it returns a non-zero status.
//
// tvk_Insopercode @cardno, @operator, @operdo -> 0, or
//   1 operator name wider than opercode.operator, 2 text wider than opercode.operdo,
//   3 text that code page 936 cannot hold, 9 another data error
// tvk_BoxHistory @cardno -> 0, or 1 no such subscriber, 2 account closed already, 9
// tvk_usercharge @chargeid, @receiptid OUTPUT -> 0 and the receipt number, or
//   1 nothing staged under the batch id, 2 lines of more than one subscriber,
//   3 subscriber or status row missing, 4 class number outside 1..16 or twice,
//   5 a class is stopped now, 6 a class's end date lies after the line's start date (booked
//   or changed since the lines were computed), 7 a line without dates, amount or operator,
//   or ending before it starts, 8 receipt numbers of the day used up, 9 another data error
// tvk_delcharge @receiptid, @cardno -> 0, or 1 no such valid viewing receipt of the
//   subscriber, 2 not the subscriber's latest valid viewing receipt, 3 receipt without lines
//   or subscriber without status row, 4 a class no longer ends on the receipt's end date,
//   9 another data error
// tvk_servicefee @cardno, @serid, @rate, @operator, @items, @receiptid OUTPUT -> 0, or
//   1 no such subscriber, 2 no such service item (or item 0), 3 rate not a valid amount,
//   8 receipt numbers of the day used up, 9 another data error
// sp_addumpdevice 'disk', @logicalname, @physicalname; sp_dropdevice @logicalname
//   (1 when the device does not exist, without raising an error).
tsql::ProcedureRegistry standardProcedures();

// "yyyymmdd" of the day plus the day's next six-digit number, drawn inside the caller's
// transaction; nullopt when the day's numbers are used up.
std::optional<QString> nextReceiptId(tsql::SqlSession &session, SqlDateTime day);

} // namespace tvk::server
