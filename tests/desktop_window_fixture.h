// A started game window over an empty save folder, for the window tests.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "core/savefile.h"
#include "desktop/form1.h"
#include "tests/fixtures.h"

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
};
