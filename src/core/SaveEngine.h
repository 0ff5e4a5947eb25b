#pragma once

#include "core/SaveReply.h"
#include "core/SaveRequest.h"

#include <functional>
#include <memory>

namespace db {
class Connection;
}

// The learning that follows a delivery-note save: told, inside the save transaction, of each header
// (kind 0, key saleid) and row (kind 1, key saledetailid) just written. It must catch its own failures.
class SaveLearner {
public:
    virtual ~SaveLearner() = default;
    virtual void learn(int kind, qint64 key) = 0;
};

// Starts the learning of one save on the engine's connection; the learner is dropped before the connection
// goes back to its pool. The delivery-note subsystem passes its own (StartNoteLearning).
using SaveLearningHook = std::function<std::unique_ptr<SaveLearner>(db::Connection& connection)>;

// Stores a master row and its detail change sets in one transaction on a connection of its own: keys from
// xt_tablekey, a number when none was given or a proposed one is stored by now (the reply's billCode is the
// number stored), the duplicate condition where one is given, the learning step for delivery notes, one
// xt_log row for documents and settings. Never throws: every failure rolls everything back and ends in the
// reply
// ("保存失败！", followed by the reason where the disk is full or another program holds the data file, or
// the precise refusal; key 0).
SaveReply ExecuteSaveRequest(const SaveRequest& request, const SaveLearningHook& learn = {});

// The refusal of a code that another record of the kind holds ("单据编号重复！…" for a note).
QString DuplicateCodeText(RecordKind kind);
