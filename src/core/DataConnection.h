#pragma once

#include "platform/db/ConnectionManager.h"

#include <QString>
#include <exception>

// A pooled connection of the business database (DataPoolName). Throws DbError.
db::PooledConnection OpenDataConnection();

// The text of an exception for the error log.
QString ExceptionText(const std::exception& e);

// The text of an exception for the operator: for a failure of the database that comes from outside the
// program (a full disk, a held file), its reason in the operator's words; else the exception's text.
QString ReasonText(const std::exception& e);
