// A started game window over an empty save folder, for the window tests.
#pragma once

#include <gtest/gtest.h>

#include <QMetaObject>
#include <QTimer>
#include <memory>

#include "core/savefile.h"
#include "desktop/form1.h"
#include "tests/fixtures.h"

// One tick of a game timer now, as its interval ending would bring it: the
// tests move the game's clock themselves rather than wait on the real one.
inline void Tick(QTimer* timer) {
    ASSERT_TRUE(QMetaObject::invokeMethod(timer, "timeout", Qt::DirectConnection));
}

struct StartedWindow : ::testing::Test {
    TempDir dir;
    std::unique_ptr<Form1Window> form;

    void SetUp() override {
        ResetProgramState();
        SaveFilePath = dir.File("save.bin");
        form = std::make_unique<Form1Window>();
        form->Start();
    }
    void TearDown() override { form.reset(); }
    // The frame, the month and the birds wait for the test to move them.
    void StopTimers() {
        form->MainDrawTimer()->stop();
        form->TILEDATAUPDATE()->stop();
        form->BirdTimer()->stop();
    }
};
