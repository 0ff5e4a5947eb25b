#pragma once

#include "core/SaveEngine.h"

// Makes the master data follow a stored delivery note, on the save engine's connection and inside its
// transaction. Kind 0: the header `saleid` = key is linked to its customer (found by name or created) and
// its code-list names are added. Kind 1: the row `saledetailid` = key is linked to its product (found by
// code or name, or created) and its code-list names are added. The learning of one record runs under a
// savepoint: a failure undoes only that record's learning, is logged "B_10008" and is not raised.
void LearnMasterDataFromBill(db::Connection& connection, int kind, qint64 key);

// The same learning for every record of one save, its statements prepared once: the hook the note save
// and the note import pass to ExecuteSaveRequest.
std::unique_ptr<SaveLearner> StartNoteLearning(db::Connection& connection);
