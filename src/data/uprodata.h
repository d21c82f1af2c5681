#pragma once
// The data-access vocabulary of the system, independent of the server
// product: the connection TDataBaseReg, the buffered TDataSetReg/TQueryReg,
// the lightweight TSpeedDataset/TSpeedQuery with TSpeedField/TFieldDb, and
// TDatasetsAdapter.  Beneath them, the client layer: driver.h (interface),
// driver_sqlite and driver_postgres, and TCursor.
#include "data/adapter.h"
#include "data/conexao.h"
#include "data/dataset.h"
#include "data/queryreg.h"
#include "data/speedquery.h"
