#pragma once

#include "platform/db/ConnectionManager.h"

#include <QString>
#include <exception>

// A pooled connection of the business database (DataPoolName). Throws DbError.
db::PooledConnection OpenDataConnection();

// The text of an exception for the error log.
QString ExceptionText(const std::exception& e);
