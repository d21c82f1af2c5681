#pragma once
// The PostgreSQL driver (libpq).  The server name is a libpq connection
// string ("host=... dbname=...") or URI; the user name and password of the
// login, when given, take precedence over the ones it holds.
//
// A query runs as a server-side cursor (DECLARE ... NO SCROLL CURSOR) read in
// batches, so that a long result never sits whole in the client and several
// results of one session can be read side by side.  The cursors live in a
// transaction the session opens for them and commits when the last one
// closes; every statement runs under a savepoint, so that the failure of one
// leaves the others usable.
//
// Column types follow the column's server type: bool boolean; int2, int4,
// int8 integer; numeric(p,0) with p <= 9 integer, other numeric, float4,
// float8, money float; date date; time time; timestamp(tz) date and time;
// character types text.
#include "data/driver.h"

// The field type of a server type (pg_type oid and type modifier).
TFieldType TipoPostgres(unsigned oid, int modificador, int &tamanho);
