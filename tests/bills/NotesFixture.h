#pragma once

// The note fixture with the message layer's recorder, for the windows.

#include "note/NoteFixture.h"
#include "support/MessageRecorder.h"
#include "support/QtPrinters.h"

namespace kvxtest {

class NotesFixture : public NoteFixture {
protected:
    MessageRecorder messages;
};

} // namespace kvxtest
