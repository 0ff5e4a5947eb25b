/*
 * Opens a new-note window for each test, waits for its editor and then drops the messages recorded
 * so far, so a test sees only its own.
 */
#pragma once

// A new-note window shown on its own, with its editor ready.

#include "EditorDriver.h"
#include "bills/AA_ModalAdd1.h"

#include <QPointer>

namespace kvxtest {

class NewNoteWindowFixture : public EditorFixture {
protected:
    QPointer<TFrm_AA_ModalAdd1> window;
    // Belongs to the window and must not be used after it is deleted.
    TFrm_SS_SaleInfo1* frame = nullptr;

    void SetUp() override {
        EditorFixture::SetUp();
        window = new TFrm_AA_ModalAdd1(nullptr);
        window->resize(1100, 650);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.data()));
        frame = window->BillFrame;
        ASSERT_TRUE(frame);
        waitReady(frame);
        messages.clear();
    }
    void TearDown() override {
        WaitForWorkers();
        // Null when the test has already deleted the window.
        if (window) {
            messages.queueAnswer(ui::MessageAnswer::Yes);
            delete window.data();
        }
        EditorFixture::TearDown();
    }
};

} // namespace kvxtest
