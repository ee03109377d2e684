#pragma once
// A scene in a fresh working folder, logging into log.txt there, with
// message boxes captured: the set-up of the scene-loading tests.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Logger.h"
#include "platform/MessageBox.h"
#include "scene/Scene.h"
#include "support/SceneFixture.h"
#include "support/TempDir.h"

class LoggedSceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir.ChangeInto();
        logger = new Logger(dir.File("log.txt").c_str());
        scene.SetLog(logger);
        BeginMessageCapture();
    }
    void TearDown() override
    {
        EndMessageCapture();
        delete logger;
    }
    // The log's entries without their time stamps.
    std::vector<std::string> Log() const { return LogEntries(dir.File("log.txt")); }

    TempDir dir;
    Logger* logger = nullptr;
    Scene scene;
};
