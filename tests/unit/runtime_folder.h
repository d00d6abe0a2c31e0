// A fixture for tests of the runtime folder and the rendezvous in it: a temporary folder `base_`,
// and inside it the runtime folder `dir_`, opened as `runtime_` as a start opens it.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/linux/runtime_dir.h"

class RuntimeFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/tollwick-rendezvous-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        base_ = pattern;
        dir_ = base_ + "/run";
        ASSERT_EQ(runtime_.Open({dir_, "", false}), "");
    }
    void TearDown() override { std::filesystem::remove_all(base_); }

    std::string base_;
    std::string dir_;
    linux_services::RuntimeDir runtime_;
};
